#pragma once

// Day numbers, EXIF date texts and date patterns (being written).
