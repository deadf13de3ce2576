// digits: an experiment made with ./lab new; its transcript is the one every such
// experiment shares (ownexperiment.h).
#include "digits.h"

#include "ownexperiment.h"

int main(int argc, char** argv) {
  return nn::RunExperiment<Config_digits, nn::OwnExperiment<Config_digits>>(argc, argv);
}
