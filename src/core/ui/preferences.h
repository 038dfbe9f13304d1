#pragma once

// The Settings tab's preferences as the other tabs read them when they act: a read-only view,
// so that no tab looks for another tab's controls. The window passes the Settings tab; tests
// pass a PreferenceValues.

#include "batch/output_names.h"
#include "core/settings.h"
#include "imaging/defaults.h"

namespace velmora {

class Preferences {
 public:
  virtual ~Preferences() = default;
  // The suffix fields and "Turn off file extensions", for the runs' output names.
  virtual SuffixFields Suffixes() const = 0;
  virtual bool open_folder() const = 0;
  virtual bool show_warnings() const = 0;
  virtual bool auto_enlarge() const = 0;
  virtual bool confirm_delete() const = 0;
  virtual bool keep_exif() const = 0;
  virtual bool lossless() const = 0;
  virtual bool autoselect() const = 0;
  virtual bool name_dates() const = 0;
  virtual CropAnchor crop_anchor() const = 0;
  virtual int jpeg_quality() const = 0;
  virtual ResampleChoice resample() const = 0;
};

// Fixed preferences, by default what a new settings file gives.
struct PreferenceValues : Preferences {
  SuffixFields suffixes;
  bool open_folder_ = true;
  bool show_warnings_ = true;
  bool auto_enlarge_ = true;
  bool confirm_delete_ = true;
  bool keep_exif_ = true;
  bool lossless_ = true;
  bool autoselect_ = true;
  bool name_dates_ = true;
  CropAnchor crop_anchor_ = CropAnchor::kCentre;
  int jpeg_quality_ = kDefaultJpegQuality;
  ResampleChoice resample_ = ResampleChoice::kQuality;

  SuffixFields Suffixes() const override { return suffixes; }
  bool open_folder() const override { return open_folder_; }
  bool show_warnings() const override { return show_warnings_; }
  bool auto_enlarge() const override { return auto_enlarge_; }
  bool confirm_delete() const override { return confirm_delete_; }
  bool keep_exif() const override { return keep_exif_; }
  bool lossless() const override { return lossless_; }
  bool autoselect() const override { return autoselect_; }
  bool name_dates() const override { return name_dates_; }
  CropAnchor crop_anchor() const override { return crop_anchor_; }
  int jpeg_quality() const override { return jpeg_quality_; }
  ResampleChoice resample() const override { return resample_; }
};

}  // namespace velmora
