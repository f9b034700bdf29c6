#include "driver/game.h"

int main(int argc, char** argv) { return tamsin::engine_main(argc, argv); }
