#include "driver/game.h"
#include "uci/uci.h"

int main(int argc, char** argv) {
  tamsin::uci_entry = tamsin::uci::run;
  return tamsin::engine_main(argc, argv);
}
