// The schedule an experiment's configuration names: the order in which a
// pass presents its rows, and where the key waits fall.
#pragma once

namespace nn {

// The order of a pass's presentations.
enum class Order {
  File,    // rows 0, 1, ... in file order, every pass
  Drawn,   // each presentation a row drawn at random (rand() % rows), the
           // generator going on from where construction left it
  Random,  // every row once, in a fresh order each pass: rows 0..R-1, then
           // for i from R-1 down to 1, j = rand() % (i + 1) and rows i and
           // j swap (a Fisher-Yates shuffle with the system's generator,
           // going on from where construction left it)
};

// Where the key waits fall: never, after each shown pass, or after every
// presentation of a shown pass. A run with a test pass and waits also waits
// after the test.
enum class WaitsAt { Never, EachShownPass, EachShownPresentation };

}  // namespace nn
