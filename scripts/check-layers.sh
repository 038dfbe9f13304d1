#!/usr/bin/env bash
# Checks the layering rules no compiler sees: no engine folder (anything under src/ but the ui/
# folders and the application shell) includes a QtWidgets header, in any spelling.
set -euo pipefail
cd "$(dirname "$0")/.."
widget_headers='QtWidgets|QWidget|QDialog|QMainWindow|QMessageBox|QApplication|QLabel|QPushButton|QAbstractButton|QLayout|QBoxLayout|QVBoxLayout|QHBoxLayout|QGridLayout|QGraphicsView|QGraphicsScene|QGraphicsItem|QStyle|QMenu|QFileDialog|QPrintDialog'
hits=$(git ls-files 'src/*.h' 'src/*.cpp' | grep -v -E '(^|/)ui/|^src/app/' |
  xargs grep -n -E "#[[:space:]]*include[[:space:]]*[<\"](QtWidgets/[A-Za-z]+|(${widget_headers}))(\.h)?[>\"]" || true)
if [ -n "$hits" ]; then
  echo "Engine code must not include widget headers:" >&2
  echo "$hits" >&2
  exit 1
fi
