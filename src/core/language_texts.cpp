#include "core/language_texts.h"

#include <QDir>
#include <QFile>
#include <algorithm>

#include "core/ini_file.h"
#include "core/text_ids.h"

namespace velmora {
namespace {

// Texts that get a blank in front, and texts that get one in front and one behind, so that
// captions keep the margins of the window design.
constexpr int kBlankBefore[] = {4,   5,   12,  15,  20,  23,  83,  93,  94,  95,  96,  97,  98,
                                99,  101, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114,
                                115, 116, 118, 119, 120, 125, 126, 127, 128, 129, 130, 146, 149,
                                150, 151, 152, 153, 154, 155, 159, 169, 170, 187, 198, 199, 200,
                                201, 202, 203, 204, 205, 206, 320, 330, 334, 335};
constexpr int kBlankAround[] = {31, 38, 39, 41, 43, 46, 60, 64, 66, 72, 73, 77, 188, 189, 191, 196};

constexpr ControlText kTable[] = {
    {1, "TForm1", "Aboutus1", ControlTextKind::kMenuItem, "About us"},
    {2, "TForm1", "Addfolder1", ControlTextKind::kMenuItem, "Add folder"},
    {4, "TForm1", "AutoBox", ControlTextKind::kCaption,
     " Automatically enlarge small pictures to match the picture frame"},
    {5, "TForm1", "AutoSelBox", ControlTextKind::kCaption,
     " Autoselect the default Layer FX when I select a Photo FX"},
    {6, "TForm1", "BitBtn1", ControlTextKind::kCaption, "Process all images"},
    {7, "TForm1", "BitBtn2", ControlTextKind::kCaption, "Process selected images"},
    {9, "TForm1", "BottomEdit", ControlTextKind::kEditText, "_Bottom"},
    {10, "TForm1", "Button1", ControlTextKind::kCaption, "Save"},
    {11, "TForm1", "Changedate1", ControlTextKind::kMenuItem, "Change photo date"},
    {12, "TForm1", "CheckBox2", ControlTextKind::kCaption, "This picture only"},
    {13, "TForm1", "Date1", ControlTextKind::kMenuItem, "Date"},
    {14, "TForm1", "Date2", ControlTextKind::kMenuItem, "Date"},
    {15, "TForm1", "DeleteBox", ControlTextKind::kCaption,
     " Confirm picture deletion from the viewer"},
    {16, "TForm1", "Delpict", ControlTextKind::kMenuItem, "Remove from viewer"},
    {19, "TForm1", "Exit1", ControlTextKind::kMenuItem, "Exit"},
    {20, "TForm1", "ExplorerBox", ControlTextKind::kCaption,
     " Show the folders as one tree instead of a drive box and folder list"},
    {21, "TForm1", "File1", ControlTextKind::kMenuItem, "File"},
    {22, "TForm1", "TabFrames", ControlTextKind::kCaption, "Frames"},
    {23, "TForm1", "FolderBox", ControlTextKind::kCaption, " Open the folder upon task completion"},
    {24, "TForm1", "TabArt", ControlTextKind::kCaption, "Artwork"},
    {25, "TForm1", "Fsiz1", ControlTextKind::kMenuItem, "Size"},
    {26, "TForm1", "Fsiz2", ControlTextKind::kMenuItem, "Size"},
    {27, "TForm1", "Help1", ControlTextKind::kMenuItem, "Help"},
    {28, "TForm1", "FramedEdit", ControlTextKind::kEditText, "_Framed"},
    {30, "TForm1", "Label10", ControlTextKind::kCaption, "< Date >"},
    {31, "TForm1", "GroupBox3", ControlTextKind::kCaption, " Text "},
    {32, "TForm1", "Label12", ControlTextKind::kCaption, "Split Landscape into Portraits"},
    {33, "TForm1", "Label13", ControlTextKind::kCaption, "Date format:"},
    {34, "TForm1", "Label14", ControlTextKind::kCaption, "Show clipped areas"},
    {36, "TForm1", "TabCalls", ControlTextKind::kCaption, "Callouts"},
    {37, "TForm1", "Label2", ControlTextKind::kCaption, "Manufacturer"},
    {39, "TForm1", "GroupBox6", ControlTextKind::kCaption, " Resize "},
    {40, "TForm1", "Label23", ControlTextKind::kCaption, "Add the shooting date"},
    {41, "TForm1", "GroupBox4", ControlTextKind::kCaption, " Initial settings "},
    {42, "TForm1", "Label26", ControlTextKind::kCaption, "Apply a fancy frame"},
    {43, "TForm1", "GroupBox5", ControlTextKind::kCaption, " Picture optimization "},
    {44, "TForm1", "Label3", ControlTextKind::kCaption, "Model"},
    {45, "TForm1", "Label31", ControlTextKind::kCaption, "Split Portrait into Landscapes"},
    {46, "TForm1", "GroupBox10", ControlTextKind::kCaption, " Rename "},
    {47, "TForm1", "TabMasks", ControlTextKind::kCaption, "Masks"},
    {48, "TForm1", "Label34", ControlTextKind::kCaption, "Zoom"},
    {49, "TForm1", "Label36", ControlTextKind::kCaption, "Get the most from your picture frame"},
    {50, "TForm1", "Label37", ControlTextKind::kCaption, "Make a fun picture"},
    {51, "TForm1", "Label38", ControlTextKind::kCaption, "- Over 20 photo filters"},
    {52, "TForm1", "Label39", ControlTextKind::kCaption, "- Over 35 color effects"},
    {53, "TForm1", "Label4", ControlTextKind::kCaption, "Spread"},
    {54, "TForm1", "Label40", ControlTextKind::kCaption, "- Limitless amount of frames"},
    {55, "TForm1", "Label41", ControlTextKind::kCaption, "- Color correction and enhancement"},
    {56, "TForm1", "Label42", ControlTextKind::kCaption, "- Automatic date labeling"},
    {57, "TForm1", "Label43", ControlTextKind::kCaption,
     "- Presets for 150 popular picture frames"},
    {60, "TForm1", "GroupBox11", ControlTextKind::kCaption, " File extensions  "},
    {61, "TForm1", "Label47", ControlTextKind::kCaption, "{f} = old name"},
    {62, "TForm1", "Label48", ControlTextKind::kCaption, "{d} = date"},
    {63, "TForm1", "Label49", ControlTextKind::kCaption, "Crop Landscape into Portrait "},
    {64, "TForm1", "GroupBox1", ControlTextKind::kCaption, " Picture frame dimensions "},
    {65, "TForm1", "Label50", ControlTextKind::kCaption, "{n} = sequence no."},
    {66, "TForm1", "GroupBox12", ControlTextKind::kCaption, " General options "},
    {67, "TForm1", "Label52", ControlTextKind::kCaption, "Crop Portrait into Landscape"},
    {68, "TForm1", "Label53", ControlTextKind::kCaption, "Resize longest side"},
    {69, "TForm1", "Label54", ControlTextKind::kCaption, "Resize shortest side"},
    {70, "TForm1", "Label55", ControlTextKind::kCaption, "Resize percentage of original"},
    {71, "TForm1", "Label56", ControlTextKind::kCaption, "Match with the selected Picture Frame"},
    {74, "TForm1", "Label6", ControlTextKind::kCaption, "Font"},
    {75, "TForm1", "Label60", ControlTextKind::kCaption, "Est. remaining time: 0 sec"},
    {76, "TForm1", "Label7", ControlTextKind::kCaption, "Crop options:"},
    {77, "TForm1", "GroupBox2", ControlTextKind::kCaption, " Font and size "},
    {78, "TForm1", "LeftEdit", ControlTextKind::kEditText, "_Left"},
    {79, "TForm1", "Loadfullsize1", ControlTextKind::kMenuItem, "Load full size in fun frame"},
    {80, "TForm1", "loadframsize1", ControlTextKind::kMenuItem, "Load in fun frame"},
    {82, "TForm1", "LongEdit", ControlTextKind::kEditText, "_Long"},
    {83, "TForm1", "ManCheck", ControlTextKind::kCaption, " Manual size:"},
    {84, "TForm1", "MatchEdit", ControlTextKind::kEditText, "_Match"},
    {88, "TForm1", "Name1", ControlTextKind::kMenuItem, "Name"},
    {89, "TForm1", "Name2", ControlTextKind::kMenuItem, "Name"},
    {91, "TForm1", "Tools1", ControlTextKind::kMenuItem, "Tools"},
    {92, "TForm1", "Openfolder1", ControlTextKind::kMenuItem, "Open folder"},
    {93, "TForm1", "Label11", ControlTextKind::kCaption, "Colors:"},
    {94, "TForm1", "PiOp_0", ControlTextKind::kCaption, " Do nothing"},
    {95, "TForm1", "PiOp_1", ControlTextKind::kCaption, " Split Landscape into Portraits"},
    {96, "TForm1", "PiOp_2", ControlTextKind::kCaption, " Split Portrait into Landscapes"},
    {97, "TForm1", "PiOp_3", ControlTextKind::kCaption, " Crop Landscape into Portrait"},
    {98, "TForm1", "PiOp_4", ControlTextKind::kCaption, " Crop Portrait into Landscape"},
    {99, "TForm1", "PopUpPanel", ControlTextKind::kCaption, "PopUpPanel"},
    {100, "TForm1", "Printasposter1", ControlTextKind::kMenuItem, "Print funframe"},
    {101, "TForm1", "ProgPanel", ControlTextKind::kCaption, "ProgPanel"},
    {117, "TForm1", "Label18", ControlTextKind::kCaption, "Text labeled pictures"},
    {118, "TForm1", "RadioButton1", ControlTextKind::kCaption, " All pictures"},
    {119, "TForm1", "RadioButton2", ControlTextKind::kCaption, " Landscape only"},
    {120, "TForm1", "RadioButton3", ControlTextKind::kCaption, " Portrait only"},
    {121, "TForm1", "Loadminisize1", ControlTextKind::kMenuItem,
     "Load in fun frame with minimum size"},
    {122, "TForm1", "TabText", ControlTextKind::kCaption, "Text"},
    {123, "TForm1", "Refreshviewer1", ControlTextKind::kMenuItem, "Refresh viewer"},
    {124, "TForm1", "RemoveEXIFdata1", ControlTextKind::kMenuItem, "Remove EXIF data"},
    {125, "TForm1", "RenameBox", ControlTextKind::kCaption, " Rename"},
    {126, "TForm1", "Res_0", ControlTextKind::kCaption, " No resize"},
    {127, "TForm1", "Res_1", ControlTextKind::kCaption, " Resize longest side to:"},
    {128, "TForm1", "Res_2", ControlTextKind::kCaption, " Resize shortest side to:"},
    {129, "TForm1", "Res_3", ControlTextKind::kCaption, " Resize percentage of original:"},
    {130, "TForm1", "Res_4", ControlTextKind::kCaption, " Match with the selected Picture Frame"},
    {131, "TForm1", "ResetBtn", ControlTextKind::kCaption, "Reset"},
    {132, "TForm1", "ResizeEdit", ControlTextKind::kEditText, "_Resize"},
    {133, "TForm1", "RightEdit", ControlTextKind::kEditText, "_Right"},
    {134, "TForm1", "Rotate180CW", ControlTextKind::kMenuItem, "Rotate 180 CW"},
    {135, "TForm1", "Rotate90CCW", ControlTextKind::kMenuItem, "Rotate 90 CCW"},
    {136, "TForm1", "Rotate90CW", ControlTextKind::kMenuItem, "Rotate 90 CW"},
    {137, "TForm1", "TabVideo", ControlTextKind::kCaption, "Video"},
    {138, "TForm1", "SaveLPBtn", ControlTextKind::kCaption, "Start labeling"},
    {140, "TForm1", "Savepreset1", ControlTextKind::kMenuItem, "Save preset"},
    {141, "TForm1", "Label66", ControlTextKind::kCaption, "Landscape pictures only"},
    {143, "TForm1", "ShortEdit", ControlTextKind::kEditText, "_Short"},
    {144, "TForm1", "Size1", ControlTextKind::kMenuItem, "Pixel size"},
    {145, "TForm1", "Size2", ControlTextKind::kMenuItem, "Pixel size"},
    {146, "TForm1", "AddFrameBtn", ControlTextKind::kCaption, "Add new Color frame"},
    {147, "TForm1", "SpBtnFit", ControlTextKind::kCaption, "Fit"},
    {148, "TForm1", "Support1", ControlTextKind::kMenuItem, "Support"},
    {149, "TForm1", "TabFrame", ControlTextKind::kCaption, " Labeler"},
    {150, "TForm1", "TabFun", ControlTextKind::kCaption, " Fun frames"},
    {151, "TForm1", "TabMachine", ControlTextKind::kCaption, " Explorer"},
    {152, "TForm1", "TabSettings", ControlTextKind::kCaption, " Settings"},
    {153, "TForm1", "TabStart", ControlTextKind::kCaption, " Start"},
    {154, "TForm1", "TabTool", ControlTextKind::kCaption, " Tools"},
    {156, "TForm1", "TopEdit", ControlTextKind::kEditText, "_Top"},
    {157, "TForm1", "Updateallthumbnails1", ControlTextKind::kMenuItem, "Update all thumbnails"},
    {158, "TForm1", "Updatethumbnail1", ControlTextKind::kMenuItem, "Update thumbnail"},
    {159, "TForm1", "WarnBox", ControlTextKind::kCaption, " Show the warning pop-ups"},
    {160, "TForm1", "SelDirDlg", ControlTextKind::kDialogTitle, "Select folder"},
    {161, "TForm1", "AddArtBtn", ControlTextKind::kCaption, "Add new Artwork"},
    {165, "TForm1", "Checkforupdate1", ControlTextKind::kMenuItem, "Check for update"},
    {166, "TForm1", "L2PEdit", ControlTextKind::kEditText, "_L2P"},
    {167, "TForm1", "P2LEdit", ControlTextKind::kEditText, "_P2L"},
    {168, "TForm1", "Language1", ControlTextKind::kMenuItem, "Language"},
    {169, "TForm1", "SubDirBox", ControlTextKind::kCaption, " Including subdirectories"},
    {170, "TForm1", "FileExtBox", ControlTextKind::kCaption, " Turn off file extensions"},
    {171, "TForm1", "Label62", ControlTextKind::kCaption, "Warning: overwrite may occur !"},
    {172, "TForm2", "Label1", ControlTextKind::kCaption, "Zoom"},
    {173, "TForm2", "SpeedButton1", ControlTextKind::kCaption, "Fit"},
    {174, "TForm2", "", ControlTextKind::kWindowCaption, ""},
    {177, "TForm3", "BitBtn2", ControlTextKind::kCaption, "Cancel"},
    {186, "TForm1", "RB4", ControlTextKind::kCaption, " Draft"},
    {187, "TForm1", "KeepEXIFBox", ControlTextKind::kCaption, "Keep EXIF data"},
    {188, "TForm1", "GroupBox15", ControlTextKind::kCaption, " Advanced funframe filters "},
    {190, "TForm1", "Label61", ControlTextKind::kCaption, "Layer FX"},
    {191, "TForm1", "GroupBox7", ControlTextKind::kCaption, " Jpg quality and data "},
    {193, "TForm1", "Label65", ControlTextKind::kCaption, "Saturation"},
    {194, "TForm1", "Label5", ControlTextKind::kCaption, "Gamma"},
    {195, "TForm1", "Label64", ControlTextKind::kCaption, "Contrast"},
    {196, "TForm1", "AddMaskBtn", ControlTextKind::kCaption, "Add new Grayscale frame"},
    {197, "TForm1", "Label63", ControlTextKind::kCaption, "Brightness"},
    {198, "TForm1", "Lossless", ControlTextKind::kCaption, "Lossless tranformations"},
    {199, "TForm1", "RB1", ControlTextKind::kCaption, " Sharp"},
    {200, "TForm1", "RB2", ControlTextKind::kCaption, " Quality"},
    {201, "TForm1", "RB3", ControlTextKind::kCaption, " Speed"},
    {202, "TForm1", "AddCallBtn", ControlTextKind::kCaption, "Add new Callout"},
    {203, "TForm1", "FillOutBtn", ControlTextKind::kCaption, "Fill out"},
    {208, "TForm1", "GroupBox27", ControlTextKind::kCaption, " Create and edit text "},
    {280, "TForm1", "Label15", ControlTextKind::kCaption, "Type new text or edit existing text"},
    {281, "TForm1", "LabelEdit", ControlTextKind::kCaption, "<type here your text>"},
    {282, "TForm1", "NewLabelBtn", ControlTextKind::kCaption, "Create a new text"},
    {283, "TForm1", "UpdateLblBtn", ControlTextKind::kCaption, "Update text"},
    {284, "TForm1", "GroupBox22", ControlTextKind::kCaption, " Font and size "},
    {285, "TForm1", "Label70", ControlTextKind::kCaption, "Font"},
    {286, "TForm1", "Label1", ControlTextKind::kCaption, "Video source"},
    {287, "TForm1", "Label9", ControlTextKind::kCaption, "Video size"},
    {288, "TForm1", "ShowVideoBtn", ControlTextKind::kCaption, "Show Video"},
    {290, "TForm1", "SnapshotBtn", ControlTextKind::kCaption, "Take snapshot"},
    {291, "TForm1", "ActivateVideoBtn", ControlTextKind::kCaption, "Activate video"},
    {292, "TForm1", "FlipBox", ControlTextKind::kCaption, " Mirror mode "},
    {293, "TForm1", "LuckyBtn", ControlTextKind::kCaption, "I feel lucky"},
    {294, "TForm1", "Label69", ControlTextKind::kCaption, "Photo edit quality settings"},
    {295, "TForm1", "Label71", ControlTextKind::kCaption, "Transparency"},
    {296, "TForm1", "Label72", ControlTextKind::kCaption, "Update the GPS data"},
    {301, "TForm1", "GPSlocations1", ControlTextKind::kMenuItem, "GPS locations"},
    {302, "TForm1", "Skin1", ControlTextKind::kMenuItem, "Skin"},
    {320, "TForm1", "NameDateBox", ControlTextKind::kCaption,
     " Take dates from XMP and file names when the camera data has none"},
    {326, "TForm1", "List1", ControlTextKind::kMenuItem, "List"},
    {327, "TForm1", "Smallicons1", ControlTextKind::kMenuItem, "Small icons"},
    {328, "TForm1", "Icons1", ControlTextKind::kMenuItem, "Icons"},
    {329, "TForm1", "Images1", ControlTextKind::kMenuItem, "Images"},
    {330, "TForm1", "AttentionBox", ControlTextKind::kCaption,
     " Crop around the most interesting part of a photo, not its middle"},
    {331, "TForm1", "AutoColorsBox", ControlTextKind::kCaption, "Automatic colours"},
    {332, "TForm1", "View1", ControlTextKind::kMenuItem, "View"},
    {333, "TForm1", "Sort1", ControlTextKind::kMenuItem, "Sort"},
};

}  // namespace

LanguageTexts LanguageTexts::Load(const QString& file_name) {
  QFile file(file_name);
  QByteArray content;
  if (file.open(QIODevice::ReadOnly)) content = file.readAll();
  return FromContent(content);
}

LanguageTexts LanguageTexts::FromContent(const QByteArray& content) {
  LanguageTexts t;
  IniFile ini(QString(), content);
  const QString headers = QStringLiteral("Headers");
  for (int n = 1; n <= kLanguageTextCount; ++n) {
    t.texts_[n] = ini.ReadString(headers, QString::number(n), QString());
  }
  t.ApplyFixedAdjustments();
  return t;
}

void LanguageTexts::ApplyFixedAdjustments() {
  for (int n : kBlankBefore) texts_[n].prepend(QLatin1Char(' '));
  for (int n : kBlankAround) texts_[n] = QLatin1Char(' ') + texts_[n] + QLatin1Char(' ');
}

QString LanguageTexts::TextOr(int n, const QString& english) const {
  const QString text = Text(n);
  return text.trimmed().isEmpty() ? english : text;
}

QString LanguageTexts::Text(int n) const {
  return n >= 1 && n <= kLanguageTextCount ? texts_[n] : QString();
}

QStringList LanguageTexts::DialogTexts() const {
  QStringList list;
  for (int k = 0; k <= 24; ++k) list << texts_[214 + k];
  return list;
}

QStringList ListLanguages(const QString& folder) {
  QStringList names;
  const QStringList files = QDir(folder).entryList(
      {QStringLiteral("*.lan")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& f : files) names << f.left(f.size() - 4);
  return names;
}

int LanguageIndexOf(const QStringList& names, const QString& name) {
  return static_cast<int>(names.indexOf(name)) + 1;
}

QString LanguageMenuCaption(int k, const QString& name) {
  return QStringLiteral("%1.  %2").arg(k).arg(name);
}

QString LanguageFileName(const QString& folder, const QString& name) {
  return folder + QLatin1Char('/') + name + QStringLiteral(".lan");
}

std::span<const ControlText> LanguageControlTable() { return kTable; }

std::vector<ControlAssignment> ControlAssignments(const LanguageTexts& texts, const QString& form) {
  std::vector<ControlAssignment> out;
  for (const ControlText& c : kTable) {
    if (form != QLatin1String(c.form)) continue;
    out.push_back({form, QString::fromLatin1(c.object), c.kind, texts.Text(c.n)});
  }
  if (form == QLatin1String("TForm1")) {
    auto caption = [&](const char* object, const QString& text) {
      out.push_back({form, QString::fromLatin1(object), ControlTextKind::kCaption, text});
    };
    caption("GroupBox9",
            texts.Text(text::kPhotoFX) + QStringLiteral(" & ") + texts.Text(text::kColorFilters));
    caption("Label44", texts.Text(text::kMyPictureFrame) + QLatin1Char(':'));
    caption("Label45", texts.Text(text::kStartFolder) + QLatin1Char(':'));
    out.push_back({form, QStringLiteral("Edit3"), ControlTextKind::kEditText,
                   texts.Text(text::kPreText) + QLatin1Char(' ')});
    out.push_back({form, QStringLiteral("Edit4"), ControlTextKind::kEditText,
                   QLatin1Char(' ') + texts.Text(text::kPostText)});
    out.push_back({form, QStringLiteral("ComboBox1"), ControlTextKind::kListEntries,
                   texts.Text(text::kAsOriginal) + QLatin1Char('\n') + texts.Text(text::kNormal43) +
                       QLatin1Char('\n') + texts.Text(text::kWidescreen)});
  }
  return out;
}

}  // namespace velmora
