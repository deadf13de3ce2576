// The map file (--map FILE, read by nnview map): a network of two inputs,
// its outputs over a grid of the input plane and the training rows with
// their goals; its one writer and its one reader. Tab-separated text:
//
//   # parity2 2-2-1 map passes=10000 outputs=logistic
//   grid	65	65	-0.100000001	1.10000002	-0.100000001	1.10000002
//   x	y	out0
//   -0.100000001	-0.100000001	0.0417842381
//   ...            (65 x 65 lines: x runs fastest, y upwards)
//   rows	4
//   x	y	goal0
//   0	0	0
//   ...
//
// The first line names the program, its live units per layer, the passes
// the network has been trained for and the outputs' activation. The grid
// line gives the points across and up and the range of x (the first input)
// and of y (the second). A point's inputs are the floats the network was
// given and its outputs the floats it gave, written "%.9g" so they read back
// as the same floats. A program without goals lists its rows' x and y alone.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "nnlines.h"
#include "nnprint.h"

namespace nn {

// 64 outputs and the two inputs, each at most 16 characters with its tab.
inline constexpr std::size_t MAPLINE = 2048;

// ---------------------------------------------------------------------------
// Writing.

// The first three lines: Program with Layers layers of Shape live units,
// trained Trained passes, its outputs' Activation; the grid of Across x Up
// points from (Low[0], Low[1]) to (High[0], High[1]).
void WriteMapHead(std::FILE* File, const char* Program, const short* Shape, int Layers, long Trained,
                  const char* Activation, int Across, int Up, const float* Low, const float* High);

// A line of the grid or of the rows: x, y and Count values (outputs, goals).
void WriteMapLine(std::FILE* File, float x, float y, const float* Values, int Count);

// The rows' two lines before them: their count, and the goals' names
// (Goals of them: 0 without goals).
void WriteMapRowsHead(std::FILE* File, int Rows, int Goals);

// ---------------------------------------------------------------------------
// Reading.

struct MapFile {
  std::string File, About;  // About: the first line, without "# "
  std::string Program;      // the first word of About
  std::string Title;        // About before " map": the program and its shape
  std::string Passes;       // the passes trained, as written; "" when not
  bool Logistic = false;    // the outputs lie from 0 to 1
  int Across = 0, Up = 0;   // grid points
  double Low[2] = {0, 0}, High[2] = {0, 0};
  int Outputs = 0;
  std::vector<std::vector<double>> Points;  // [j * Across + i][output]: x from Low[0], y from Low[1]
  std::vector<std::vector<double>> Rows;    // each row: x, y, then its goals (none without goals)
};

namespace mapfile {

// A table's heading: "x", "y", then Name0, Name1, ...; its names' count, or -1.
int Heading(const std::string& Line, const std::string& Name);

// The grid line into Out; "" or what is wrong.
std::string Grid(const std::string& Line, MapFile& Out);

// Count lines of Columns numbers each, into Into; false with Error set.
bool Table(LineReader& In, long Count, std::size_t Columns, std::vector<std::vector<double>>& Into, std::string& Error);

// The first line's parts into Out.
void About(const std::string& First, MapFile& Out);

}  // namespace mapfile

// Reads a map file; false with Error set to one line ("FILE:LINE: ...") at
// the first line that cannot be a map's.
bool ReadMap(const std::string& File, MapFile& Out, std::string& Error);

}  // namespace nn
