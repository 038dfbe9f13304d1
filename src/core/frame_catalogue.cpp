/*
 * Loads the frame catalogue from its ini file and turns its rows and the user's input into the two
 * frame size fields. LoadFrameCatalogue reads the make list, splits each entry with
 * SplitCatalogueEntry and keeps only rows whose size passes FrameSizeProblem, collecting the rest
 * as problem texts. FillModels looks rows up by exact make and model for the window, and FindFrame
 * does so ignoring case. The parsing helpers share ParseFrameDimension and the picture size
 * limits, and UpdateFrameSummary only assembles label texts.
 */
#include "core/frame_catalogue.h"

#include "core/language_texts.h"
#include "core/text_ids.h"
#include "imaging/codec.h"

namespace velmora {

bool SplitCatalogueEntry(const QString& entry, CatalogueRow* row) {
  qsizetype first_colon = entry.indexOf(QLatin1Char(':'));
  qsizetype last_x = entry.lastIndexOf(QLatin1Char('x'));
  if (first_colon < 0 || last_x < 0) return false;
  // Searches backward from the last x. "Frame:Mk 2:800x600" gives model "Frame", width "800" and
  // height "600"; the text between the first colon and the width is dropped.
  qsizetype colon_before_x = entry.lastIndexOf(QLatin1Char(':'), last_x);
  if (colon_before_x < 0) return false;
  row->model = entry.left(first_colon);
  // Width and height are not checked here and may be empty or not numbers; LoadFrameCatalogue
  // reports such rows.
  row->width = entry.mid(colon_before_x + 1, last_x - colon_before_x - 1);
  row->height = entry.mid(last_x + 1);
  return true;
}

FrameCatalogue LoadFrameCatalogue(const IniFile& ini) {
  FrameCatalogue cat;
  const QString make_section = QStringLiteral("Make");
  for (int k = 1;; ++k) {
    QString key = QString::number(k);
    // The make list ends at the first missing key or empty value, so a gap in the numbering hides
    // every later make.
    if (!ini.ValueExists(make_section, key)) break;
    QString name = ini.ReadString(make_section, key, QString());
    if (name.isEmpty()) break;
    cat.make_names << name;
  }
  for (const QString& make : cat.make_names) {
    for (int j = 1;; ++j) {
      QString key = QString::number(j);
      // A make's entries stop at the first missing key. An empty value still counts and is
      // reported as malformed, because it has no colon.
      if (!ini.ValueExists(make, key)) break;
      QString entry = ini.ReadString(make, key, QString());
      CatalogueRow row;
      if (!SplitCatalogueEntry(entry, &row)) {
        cat.problems << QStringLiteral(
                            "make \"%1\", key %2: entry \"%3\" is not model:WIDTHxHEIGHT")
                            .arg(make, key, entry.left(255));
        continue;
      }
      row.make = make;
      // Rows whose size fails the picture limits are reported and dropped, so every kept row
      // passes FrameSizeFromEdits.
      if (const QString problem = FrameSizeProblem({row.width, row.height}); !problem.isEmpty()) {
        cat.problems << QStringLiteral("make \"%1\", key %2: %3").arg(make, key, problem);
        continue;
      }
      cat.rows.push_back(row);
    }
  }
  return cat;
}

QStringList ModelsOfMake(const FrameCatalogue& catalogue, int make_index) {
  QStringList models;
  // An index outside the make list, such as -1 for no selection, gives an empty list.
  if (make_index < 0 || make_index >= catalogue.make_names.size()) return models;
  const QString& make = catalogue.make_names[make_index];
  for (const CatalogueRow& row : catalogue.rows) {
    if (row.make == make) models << row.model;
  }
  return models;
}

FillModelsResult FillModels(const FrameCatalogue& catalogue, const QString& make,
                            const QString& model, bool manual, const FrameEdits& current,
                            bool landscape) {
  // Starts from the current fields, so every early return leaves them unchanged.
  FillModelsResult result{current, false, {}};
  if (manual) {
    auto w = ParseFrameDimension(current.edit1);
    auto h = ParseFrameDimension(current.edit2);
    if (!w || !h) {
      result.error =
          QStringLiteral("'%1' is not a valid frame size").arg(!w ? current.edit1 : current.edit2);
      return result;
    }
    // Typed 600 and 800 become 800 x 600 for a landscape photo and 600 x 800 otherwise. changed is
    // set even when the fields already held that order.
    int long_side = std::max(*w, *h), short_side = std::min(*w, *h);
    result.edits = landscape ? FrameEdits{QString::number(long_side), QString::number(short_side)}
                             : FrameEdits{QString::number(short_side), QString::number(long_side)};
    result.changed = true;
    return result;
  }
  for (const CatalogueRow& row : catalogue.rows) {
    if (row.make == make && row.model == model) {
      result.edits =
          landscape ? FrameEdits{row.width, row.height} : FrameEdits{row.height, row.width};
      result.changed = true;
      return result;
    }
  }
  return result;  // no model selected (or a make without models): the size stays
}

const CatalogueRow* FindFrame(const FrameCatalogue& catalogue, const QString& make,
                              const QString& model) {
  for (const CatalogueRow& row : catalogue.rows) {
    if (row.make.compare(make, Qt::CaseInsensitive) == 0 &&
        row.model.compare(model, Qt::CaseInsensitive) == 0) {
      // Returns the first match. The pointer points into catalogue.rows and stays valid only while
      // that vector is unchanged.
      return &row;
    }
  }
  return nullptr;
}

std::optional<int> ParseFrameDimension(const QString& text) {
  bool ok = false;
  // Blanks around the number are allowed. Zero, negative values and values over kMaxPictureSide
  // are refused.
  int value = text.trimmed().toInt(&ok);
  if (!ok || value <= 0 || value > kMaxPictureSide) return std::nullopt;
  return value;
}

std::optional<QSize> FrameSizeFromEdits(const FrameEdits& edits) {
  auto w = ParseFrameDimension(edits.edit1);
  auto h = ParseFrameDimension(edits.edit2);
  // Both sides must also pass PictureSizeProblem, which is given both sides at once.
  if (!w || !h || !PictureSizeProblem(*w, *h).isEmpty()) return std::nullopt;
  return QSize(*w, *h);
}

QString FrameSizeProblem(const FrameEdits& edits) {
  // Each field is cut to 40 characters in the message.
  const QString shown = QStringLiteral("%1 x %2").arg(edits.edit1.left(40), edits.edit2.left(40));
  auto w = ParseFrameDimension(edits.edit1);
  auto h = ParseFrameDimension(edits.edit2);
  if (!w || !h) {
    return QStringLiteral("the frame size %1 is not two whole numbers of pixels from 1 to %2")
        .arg(shown)
        .arg(kMaxPictureSide);
  }
  const QString problem = PictureSizeProblem(*w, *h);
  return problem.isEmpty() ? QString() : QStringLiteral("the frame size %1").arg(problem);
}

std::optional<FrameEdits> ManualSizeFromAnswers(const QString& width, const QString& height) {
  if (!FrameSizeFromEdits({width, height})) return std::nullopt;
  // Returns the answers untrimmed, exactly as typed, once they form a valid size.
  return FrameEdits{width, height};
}

FrameSummary UpdateFrameSummary(const LanguageTexts& texts, const QString& make,
                                const QString& model, const FrameEdits& edits,
                                const QString& photo_folder) {
  FrameSummary s;
  s.my_frame_lbl = texts.Text(text::kPictureFrame) + QLatin1Char(':');
  s.make_lbl = make;
  s.my_model_lbl = texts.Text(text::kModel) + QLatin1Char(':');
  s.model_lbl = model;
  s.my_size_lbl = texts.Text(text::kScreenSize) + QLatin1Char(':');
  // The size reads like "800 x 600 pix", built from the raw field texts.
  s.size_lbl = edits.edit1 + QStringLiteral(" x ") + edits.edit2 + QStringLiteral(" pix");
  s.my_folder_lbl = photo_folder;
  return s;
}

}  // namespace velmora
