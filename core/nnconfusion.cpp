// The functions of nnconfusion.h that depend on no network's shape,
// compiled once into nncore.
#include "nnconfusion.h"

namespace nn {

int Columns(const std::string& Text) {
  int n = 0;
  for (const char c : Text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::string Fitted(std::string Text, int Most, int Width, bool Right) {
  if (Columns(Text) > Most) {
    std::size_t End = 0;
    for (int n = 0; n < Most - 1; n++) do
        End++;
      while (End < Text.size() && (static_cast<unsigned char>(Text[End]) & 0xC0) == 0x80);
    Text = Text.substr(0, End) + "~";
  }
  const std::string Pad(static_cast<std::size_t>(std::max(0, Width - Columns(Text))), ' ');
  return Right ? Pad + Text : Text + Pad;
}

}  // namespace nn
