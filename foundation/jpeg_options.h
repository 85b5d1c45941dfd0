// Settings of the JPEG picture writer, filled from the configuration's
// [JPEG_options] section and handed to every JPEG writer.
#pragma once

struct JPEG_OPTIONS {
  int quality = 80;     // 0 to 100
  int progressive = 1;  // non-zero: progressive JPEG
  int optimise = 1;     // non-zero: optimised Huffman tables (smaller file)
};
