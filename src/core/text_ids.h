#pragma once

// Numbers of the language texts the program uses by number (the [Headers] section of a
// language file), named after their English text. Texts that controls take by their object
// name are listed in language_texts.cpp instead.

namespace velmora::text {

inline constexpr int kAddFolder = 2;
inline constexpr int kBottomSuffix = 9;
inline constexpr int kPreText = 17;
inline constexpr int kPostText = 18;
inline constexpr int kFramedSuffix = 28;
inline constexpr int kPhotoFX = 38;
inline constexpr int kMyPictureFrame = 58;
inline constexpr int kStartFolder = 59;
inline constexpr int kColorFilters = 73;
inline constexpr int kRemainingTime = 75;
inline constexpr int kLeftSuffix = 78;
inline constexpr int kLongSuffix = 82;
inline constexpr int kMatchSuffix = 84;
inline constexpr int kPictureFrame = 85;
inline constexpr int kModel = 86;
inline constexpr int kScreenSize = 87;
inline constexpr int kNewName = 90;
inline constexpr int kReady = 101;
inline constexpr int kLoadingPhotos = 102;
inline constexpr int kLabelingPhotos = 103;
inline constexpr int kPhotoCount = 104;
inline constexpr int kFirstShoot = 105;
inline constexpr int kLastShoot = 106;
inline constexpr int kDaysSpan = 107;
inline constexpr int kSize = 111;
inline constexpr int kShootingDate = 112;
inline constexpr int kNoShootingDate = 115;
inline constexpr int kFileDate = 116;
inline constexpr int kMatchFrame = 130;
inline constexpr int kLandscapePicturesOnly = 141;
inline constexpr int kPortraitPicturesOnly = 142;
inline constexpr int kResizeSuffix = 132;
inline constexpr int kRightSuffix = 133;
inline constexpr int kShortSuffix = 143;
inline constexpr int kTopSuffix = 156;
inline constexpr int kSelectFolder = 160;
inline constexpr int kAddNewArtwork = 161;
inline constexpr int kL2PSuffix = 166;
inline constexpr int kP2LSuffix = 167;
inline constexpr int kZoom = 172;
inline constexpr int kFit = 173;
inline constexpr int kPhotoViewer = 174;
inline constexpr int kCancel = 177;
inline constexpr int kAboutDescription = 181;
inline constexpr int kWebsite = 182;
inline constexpr int kSupport = 183;
inline constexpr int kAbout = 184;
inline constexpr int kSortingWait = 211;
inline constexpr int kRotatingWait = 212;
inline constexpr int kClickDownload = 228;
inline constexpr int kUpdateInfoReceived = 233;
inline constexpr int kLatestVersion = 234;
inline constexpr int kNewVersionAvailable = 235;
inline constexpr int kDownloadComplete = 236;
inline constexpr int kDownloading = 237;
inline constexpr int kContinueQuestion = 242;
inline constexpr int kAlreadyExists = 243;
inline constexpr int kOverwriteQuestion = 244;
inline constexpr int kSmallerThanFrame = 245;
inline constexpr int kWillBeEnlarged = 246;
inline constexpr int kRotationNotLossless = 248;
inline constexpr int kExifWillBeRemoved = 249;
inline constexpr int kIsReadOnly = 250;
inline constexpr int kExifThumbnailNotUpdated = 251;
inline constexpr int kThumbnailsNotUpdated = 252;
inline constexpr int kOnlyWritableJpegs = 253;
inline constexpr int kSelectPicturesFirst = 259;
inline constexpr int kSettingsWillBeSaved = 261;
inline constexpr int kExitQuestion = 262;
inline constexpr int kRemovedFromViewer = 264;
inline constexpr int kLanguageInUse = 265;
inline constexpr int kPictureFrameWidth = 266;
inline constexpr int kFrameWidthPrompt = 267;
inline constexpr int kPictureFrameHeight = 268;
inline constexpr int kFrameHeightPrompt = 269;
inline constexpr int kFileCaption = 271;
inline constexpr int kFromCaption = 272;
inline constexpr int kToCaption = 273;
inline constexpr int kAsOriginal = 277;
inline constexpr int kNormal43 = 278;
inline constexpr int kWidescreen = 279;
// The words of a run's summary in the end message, and the note on a numbered output name.
inline constexpr int kRunWritten = 341;
inline constexpr int kRunSkipped = 342;
inline constexpr int kRunFailed = 343;
inline constexpr int kRunOtherOrientation = 344;
inline constexpr int kRunExisting = 345;
inline constexpr int kRunNotReached = 346;
inline constexpr int kRunSameName = 347;
inline constexpr int kRunMore = 336;  // "... and %1 more" under a list cut at ten lines
inline constexpr int kNoFileManager = 337;
// What a lossless turn cut off.
inline constexpr int kTrimmedLeft = 338;
inline constexpr int kTrimmedTop = 339;
inline constexpr int kTrimmedBoth = 340;
inline constexpr int kOnePixel = 348;
inline constexpr int kPixels = 349;
inline constexpr int kTrimmedBlocks = 350;
// Messages of the shell.
inline constexpr int kHelpPageMissing = 351;
inline constexpr int kSettingsNotSaved = 352;
inline constexpr int kNoUpdateSource = 353;
inline constexpr int kDownloadRefused = 354;
inline constexpr int kUpdateInfoUnreadable = 355;
// The Video page.
inline constexpr int kShowVideo = 288;
inline constexpr int kHideVideo = 289;
inline constexpr int kNoCamera = 356;
inline constexpr int kVideoStopped = 357;

// The explorer's GPS line.
inline constexpr int kGpsData = 334;
inline constexpr int kGpsNoData = 335;

// The fun frame tab's own texts.
inline constexpr int kMakeValidSelection = 400;
inline constexpr int kRemoveThisPicture = 401;
inline constexpr int kOpenPicture = 402;
inline constexpr int kSaveFile = 403;
inline constexpr int kFilterAll = 404;
inline constexpr int kFilterJpegs = 405;
inline constexpr int kFilterBitmaps = 406;
inline constexpr int kFilterPng = 407;
inline constexpr int kFilterEmf = 408;
inline constexpr int kFilterWmf = 409;
inline constexpr int kPictureNotAdded = 410;
inline constexpr int kPictureNotRemoved = 411;
inline constexpr int kFunFrameNotSaved = 412;
inline constexpr int kPhotoNotLoaded = 413;
inline constexpr int kPresetFx = 414;
inline constexpr int kNoEffect = 415;
inline constexpr int kFilterStrength = 416;
inline constexpr int kFxAmount = 417;
inline constexpr int kRotateFrame = 418;
inline constexpr int kRotateMask = 419;
inline constexpr int kFlipHorizontal = 420;
inline constexpr int kFlipVertical = 421;
inline constexpr int kDeleteText = 422;
inline constexpr int kTextColor = 423;
inline constexpr int kPresetNotSaved = 424;
inline constexpr int kFunFrameNotPrinted = 425;
inline constexpr int kResetLayer = 426;
inline constexpr int kLayerHint = 427;
inline constexpr int kNameOfPresetTitle = 162;
inline constexpr int kNameOfPresetPrompt = 163;
inline constexpr int kMyPreset = 164;
inline constexpr int kSaturationCaption = 193;
inline constexpr int kGammaCaption = 194;
inline constexpr int kContrastCaption = 195;
inline constexpr int kBrightnessCaption = 197;
inline constexpr int kSmallPhoto = 254;
inline constexpr int kLoadAnyway = 255;
inline constexpr int kDeleteFromCollection = 256;
inline constexpr int kTypeHereText = 281;

}  // namespace velmora::text
