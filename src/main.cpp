/*
 * Runs the program proper; its result is the exit code.
 */
#include "shell/startup.h"

int main(int argc, char** argv) { return scrivlox::run_program(argc, argv); }
