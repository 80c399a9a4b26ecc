// The solver's helper program: plays batches of candidate shots for the solver that started
// it, requests on standard input, replies on standard output (SolverWorker).

#include <unistd.h>

#include "app/solver/SolverWorker.hpp"

int main() { return smile::SolverWorker::serve(STDIN_FILENO, STDOUT_FILENO); }
