// iris: an experiment made with ./lab new; its transcript is the one every such
// experiment shares (ownexperiment.h).
#include "iris.h"

#include "ownexperiment.h"

int main(int argc, char** argv) { return nn::RunExperiment<Config_iris, nn::OwnExperiment<Config_iris>>(argc, argv); }
