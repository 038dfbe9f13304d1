#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/ini_file.h"

namespace velmora {

class LanguageTexts;

// One catalogue row: a frame model and its panel size as the catalogue lists it.
struct CatalogueRow {
  QString make;
  QString model;
  QString width;
  QString height;
};

// The picture frame catalogue "Data.txt": makes in catalogue order and every model row.
struct FrameCatalogue {
  QStringList make_names;
  std::vector<CatalogueRow> rows;
  // Entries skipped for lacking a colon or an "x", each naming its make and key.
  QStringList problems;
};

// Splits "model:WIDTHxHEIGHT": the model is what stands before the first colon, the height
// what follows the last "x", the width what lies between that "x" and the last colon before
// it. False when the entry has no colon or no "x" after one.
bool SplitCatalogueEntry(const QString& entry, CatalogueRow* row);

// Reads the catalogue: makes from section "Make" (keys 1, 2, ... up to the first missing key
// or empty value), then each make's entries (up to the first missing key).
FrameCatalogue LoadFrameCatalogue(const IniFile& ini);

// The models of make number `make_index` (0-based, as the make list shows them), compared
// exactly and with case, in catalogue order. This is what the model list holds after the
// make list changes.
QStringList ModelsOfMake(const FrameCatalogue& catalogue, int make_index);

// A photo counts as landscape only when it is wider than high; square, portrait and "no photo
// yet" count as portrait.
inline bool IsLandscape(QSize preview_size) { return preview_size.height() < preview_size.width(); }

// The two frame size fields, in the order the window shows them (first, second number).
struct FrameEdits {
  QString edit1;
  QString edit2;
  bool operator==(const FrameEdits&) const = default;
};

struct FillModelsResult {
  FrameEdits edits;      // what the size fields show now
  bool changed = false;  // false: nothing selected, the previous size stays
  QString error;         // manual mode with a field that is not a whole number
};

// The frame size fields after a model is chosen (or the photo's orientation changes):
// manual size sorts the typed numbers by length for the orientation; a catalogue size takes
// the first row of `make` listing `model` (both compared exactly), as listed, swapped for a
// portrait photo. Two makes may list a model of the same name with different sizes.
FillModelsResult FillModels(const FrameCatalogue& catalogue, const QString& make,
                            const QString& model, bool manual, const FrameEdits& current,
                            bool landscape);

// The catalogue row of `make` and `model`, compared without regard to case (as typed on a
// command line); nothing when the catalogue has no such frame.
const CatalogueRow* FindFrame(const FrameCatalogue& catalogue, const QString& make,
                              const QString& model);

// Parses a frame dimension: a whole number from 1 to the largest picture side.
std::optional<int> ParseFrameDimension(const QString& text);

// The frame size the bound box update takes from the fields, when both are whole numbers and
// the size is one the program can make (the same limits as every picture it writes). One rule
// for every place a frame size comes from: catalogue, manual size, settings, command line.
std::optional<QSize> FrameSizeFromEdits(const FrameEdits& edits);
// Why FrameSizeFromEdits refuses the fields, naming the size; empty when it does not.
QString FrameSizeProblem(const FrameEdits& edits);

// The manual size questions' answers as the fields show them, when both are whole numbers.
std::optional<FrameEdits> ManualSizeFromAnswers(const QString& width, const QString& height);

// The texts of the frame summary on the Settings tab.
struct FrameSummary {
  QString my_frame_lbl, make_lbl, my_model_lbl, model_lbl, my_size_lbl, size_lbl, my_folder_lbl;
};
FrameSummary UpdateFrameSummary(const LanguageTexts& texts, const QString& make,
                                const QString& model, const FrameEdits& edits,
                                const QString& photo_folder);

}  // namespace velmora
