/* The outside comparison for the lab's benchmarks: a well-known C library's
 * incremental backpropagation on the same networks and schedules.
 *   fann_compare NAME   in the folder of experiment NAME's pattern files,
 *                       train its shape (logistic units, its rate) on the
 *                       rows of nninputs.dat and nnoutput.dat as the lab's
 *                       run presents them, for its default passes; run the
 *                       test rows of nnintest.dat where it has a test pass;
 *                       print one output, so that nothing is left out
 *   NAME is parity2 (2-2-1, file order), hiddenmap (16-10-4, rows drawn),
 *   gridspot (25-9, file order), iris (4-8-3, a fresh order each pass),
 *   digits (64-16-10, a fresh order each pass) or wine (13-8-3, file order:
 *   the experiment ./lab new makes of wine_data.csv with --test 36).
 * Rows are ordered with the lab's own generator, seeded as the lab seeds it.
 * Built only for the benchmarks, and only where the library is installed. */
#include <floatfann.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum Order { FILEORDER, DRAWN, SHUFFLED };

struct Mode {
  const char* Name;
  unsigned Layers, Sizes[3];
  int Rows, Passes, Presentations, TestRows;
  enum Order Order;
  float Rate;
};

static const struct Mode MODES[] = {
    {"parity2", 3, {2, 2, 1}, 4, 10000, 4, 0, FILEORDER, 0.25f},
    {"hiddenmap", 3, {16, 10, 4}, 16, 1000, 10, 0, DRAWN, 0.25f},
    {"gridspot", 2, {25, 9, 0}, 72, 100, 72, 0, FILEORDER, 0.25f},
    {"iris", 3, {4, 8, 3}, 120, 500, 120, 30, SHUFFLED, 0.25f},
    {"digits", 3, {64, 16, 10}, 1500, 30, 1500, 297, SHUFFLED, 1.0f},
    {"wine", 3, {13, 8, 3}, 142, 1000, 142, 36, FILEORDER, 0.25f},
};

static int Read(const char* Name, float* Values, int Count) {
  FILE* File = fopen(Name, "r");
  int n = 0;
  if (File == NULL) return 0;
  while (n < Count && fscanf(File, "%f", &Values[n]) == 1) n++;
  fclose(File);
  return n == Count;
}

/* The lab's generator: 32-bit linear congruential, bits 16..30. */
static unsigned State = 1;
static int Next(void) {
  State = State * 22695477u + 1u;
  return (int)((State >> 16) & 32767u);
}

static struct fann* Network(const struct Mode* M) {
  struct fann* Ann = fann_create_standard_array(M->Layers, M->Sizes);
  fann_set_activation_function_hidden(Ann, FANN_SIGMOID);
  fann_set_activation_function_output(Ann, FANN_SIGMOID);
  fann_set_activation_steepness_hidden(Ann, 0.5f); /* 1 / (1 + e^-x), as the lab's units */
  fann_set_activation_steepness_output(Ann, 0.5f);
  fann_set_learning_rate(Ann, M->Rate);
  fann_set_learning_momentum(Ann, 0.0f);
  fann_set_training_algorithm(Ann, FANN_TRAIN_INCREMENTAL);
  fann_randomize_weights(Ann, 0.0f, 0.99f);
  return Ann;
}

static int Train(const struct Mode* M) {
  const int Inputs = (int)M->Sizes[0], Outputs = (int)M->Sizes[M->Layers - 1];
  float* In = malloc(sizeof(float) * (size_t)(M->Rows * Inputs));
  float* Goal = malloc(sizeof(float) * (size_t)(M->Rows * Outputs));
  float* Test = malloc(sizeof(float) * (size_t)((M->TestRows > 0 ? M->TestRows : 1) * Inputs));
  int* Order = malloc(sizeof(int) * (size_t)M->Presentations);
  if (!Read("nninputs.dat", In, M->Rows * Inputs) || !Read("nnoutput.dat", Goal, M->Rows * Outputs) ||
      (M->TestRows > 0 && !Read("nnintest.dat", Test, M->TestRows * Inputs)))
    return 1;
  struct fann* Ann = Network(M);
  for (int Pass = 0; Pass < M->Passes; Pass++) {
    for (int k = 0; k < M->Presentations; k++) Order[k] = M->Order == DRAWN ? Next() % M->Rows : k;
    if (M->Order == SHUFFLED)
      for (int i = M->Presentations - 1; i > 0; i--) {
        const int j = Next() % (i + 1), Swap = Order[i];
        Order[i] = Order[j];
        Order[j] = Swap;
      }
    for (int k = 0; k < M->Presentations; k++) fann_train(Ann, &In[Order[k] * Inputs], &Goal[Order[k] * Outputs]);
  }
  double Sum = 0;
  for (int r = 0; r < M->TestRows; r++) Sum += (double)fann_run(Ann, &Test[r * Inputs])[0];
  printf("%4.2f %4.2f\n", (double)fann_run(Ann, In)[0], Sum);
  fann_destroy(Ann);
  free(In);
  free(Goal);
  free(Test);
  free(Order);
  return 0;
}

int main(int argc, char** argv) {
  for (size_t m = 0; argc == 2 && m < sizeof MODES / sizeof MODES[0]; m++)
    if (strcmp(argv[1], MODES[m].Name) == 0) return Train(&MODES[m]);
  fprintf(stderr, "usage: fann_compare parity2 | hiddenmap | gridspot | iris | digits | wine\n");
  return 2;
}
