// The functions of nnsaved.h that depend on no network's shape,
// compiled once into nncore.
#include "nnsaved.h"

namespace nn {

const char* ActivationName(short Code) {
  return Code == ACT_LINEAR ? "linear" : Code == ACT_LOGISTIC ? "logistic" : "none";
}

}  // namespace nn
