/*
 * Runs the language server; its result is the exit code.
 */
#include "lsp/message_loop.h"

int main(int argc, char** argv) { return scrivlox::lsp::run_language_server(argc, argv); }
