#include "driver/game.h"
#include "xboard/xboard.h"

int main(int argc, char** argv) {
  tamsin::xboard2_entry = tamsin::xboard::run_protocol2;
  return tamsin::engine_main(argc, argv);
}
