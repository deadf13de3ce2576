// Console display of one layer's live units.
#pragma once

#include <cstdio>

#include "nnformat.h"
#include "nnstruct.h"

namespace nn {

// Appends to Out the label of Layer (" I:" for the input layer, " O:" for
// the output layer, "H%d:" for a hidden layer), then each live state as
// "%6.2f" prints it, starting a new row ("\n" and three spaces, under the
// first value) after every W-th value but the last. Nothing follows the
// last value. A program that prints several layers on one line builds the
// line in one buffer.
//   Layer  0..NUMLAYERS-1;  W  values per row, at least 1
template <class C>
void AppendLayer(TextBuffer& Out, const NNETtype<C>& N, short Layer, short W) {
  if (Layer == 0) {
    Literal(Out, " I:");
  } else if (Layer == C::NUMLAYERS - 1) {
    Literal(Out, " O:");
  } else {
    Literal(Out, "H");
    Decimal(Out, Layer);
    Literal(Out, ":");
  }
  const int Live = NUMNODES<C>[Layer];
  for (int u = 0; u < Live; u++) {
    Fixed<6, 2>(Out, N.unit[Layer][u].state);
    if ((u + 1) % W == 0 && u + 1 != Live) Literal(Out, "\n   ");
  }
}

// Prints the layer as AppendLayer lays it out: the text is formatted in
// memory (exactly as printf would) and written with one fwrite.
template <class C>
void DisplayLayer(const NNETtype<C>& N, short Layer, short W) {
  TextBuffer Out(stdout);
  AppendLayer(Out, N, Layer, W);
  Flush(Out);
}

// A layer as a presentation shows it: its index, and how many values
// stand in a row before the next row starts.
struct LayerRows {
  short Layer;   // 0..NUMLAYERS-1
  short PerRow;  // at least 1
};

// One line of two layers, as a presentation is shown: layer A, three
// spaces, layer B, and the line's end, written with one fwrite.
//   DisplayTwoLayers(Net, {.Layer = 0, .PerRow = 4}, {.Layer = 2, .PerRow = 4})
template <class C>
void DisplayTwoLayers(const NNETtype<C>& N, LayerRows A, LayerRows B) {
  TextBuffer Line(stdout);
  AppendLayer(Line, N, A.Layer, A.PerRow);
  Literal(Line, "   ");
  AppendLayer(Line, N, B.Layer, B.PerRow);
  Literal(Line, "\n");
  Flush(Line);
}

// The form without a width: every live state on the label's row.
template <class C>
void DisplayLayer(const NNETtype<C>& N, short Layer) {
  DisplayLayer(N, Layer, C::MAXNODES);
}

}  // namespace nn
