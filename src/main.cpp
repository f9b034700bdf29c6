#include "console/game.h"
#include "uci/uci.h"
#include "xboard/xboard.h"

int main(int argc, char** argv) {
  tamsin::uci_entry = tamsin::uci::run;
  tamsin::xboard2_entry = tamsin::xboard::run_protocol2;
  tamsin::xboard1_entry = tamsin::xboard::run_protocol1;
  return tamsin::engine_main(argc, argv);
}
