/* The outside comparison for the lab's benchmarks: a well-known C library's
 * incremental backpropagation on the same networks and schedules.
 *   fann_compare parity2     read nninputs.dat and nnoutput.dat as parity2
 *                            does, train a 2-2-1 logistic network on the 4
 *                            rows in file order for 10,000 passes (40,000
 *                            steps, rate 0.25), print the last pass's outputs
 *   fann_compare hiddenmap   train a 16-10-4 logistic network for 10,000
 *                            steps on rows drawn at random, no display
 * Built only for the benchmarks, and only where the library is installed. */
#include <floatfann.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int Read(const char* Name, float* Values, int Count) {
  FILE* File = fopen(Name, "r");
  int n = 0;
  if (File == NULL) return 0;
  while (n < Count && fscanf(File, "%f", &Values[n]) == 1) n++;
  fclose(File);
  return n == Count;
}

static struct fann* Network(unsigned Inputs, unsigned Hidden, unsigned Outputs) {
  struct fann* Ann = fann_create_standard(3, Inputs, Hidden, Outputs);
  fann_set_activation_function_hidden(Ann, FANN_SIGMOID);
  fann_set_activation_function_output(Ann, FANN_SIGMOID);
  fann_set_activation_steepness_hidden(Ann, 0.5f); /* 1 / (1 + e^-x), as the lab's units */
  fann_set_activation_steepness_output(Ann, 0.5f);
  fann_set_learning_rate(Ann, 0.25f);
  fann_set_learning_momentum(Ann, 0.0f);
  fann_set_training_algorithm(Ann, FANN_TRAIN_INCREMENTAL);
  fann_randomize_weights(Ann, 0.0f, 0.99f);
  return Ann;
}

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "parity2") == 0) {
    float In[8], Goal[4];
    if (!Read("nninputs.dat", In, 8) || !Read("nnoutput.dat", Goal, 4)) return 1;
    struct fann* Ann = Network(2, 2, 1);
    for (int Pass = 0; Pass < 10000; Pass++)
      for (int P = 0; P < 4; P++) fann_train(Ann, &In[2 * P], &Goal[P]);
    for (int P = 0; P < 4; P++) printf("Output:%4.2f\n", (double)fann_run(Ann, &In[2 * P])[0]);
    fann_destroy(Ann);
    return 0;
  }
  if (argc == 2 && strcmp(argv[1], "hiddenmap") == 0) {
    float In[16][16], Goal[16][4];
    for (int r = 0; r < 16; r++) {
      for (int j = 0; j < 16; j++) In[r][j] = (float)(r == j);
      for (int b = 0; b < 4; b++) Goal[r][b] = (float)((r >> (3 - b)) & 1);
    }
    struct fann* Ann = Network(16, 10, 4);
    unsigned State = 1;
    for (int Step = 0; Step < 10000; Step++) {
      State = State * 22695477u + 1u;
      const int Row = (int)((State >> 16) & 32767u) % 16;
      fann_train(Ann, In[Row], Goal[Row]);
    }
    printf("%4.2f\n", (double)fann_run(Ann, In[7])[0]);
    fann_destroy(Ann);
    return 0;
  }
  fprintf(stderr, "usage: fann_compare parity2 | hiddenmap\n");
  return 2;
}
