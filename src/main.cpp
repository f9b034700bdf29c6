// Program entry: the console front end reads the command line and the first
// lines of the session; its handshake says which front end plays the rest.
#include "console/game.h"
#include "console/session.h"
#include "uci/uci.h"
#include "xboard/xboard.h"

int main(int argc, char** argv) {
  using tamsin::FrontEnd;
  tamsin::ConsoleEnd end;
  {
    tamsin::ConsoleSession console;
    end = tamsin::run_console(console, argc, argv);
  }
  switch (end.next) {
    case FrontEnd::Uci: return tamsin::uci::run();
    case FrontEnd::Xboard2: return tamsin::xboard::run_protocol2();
    case FrontEnd::Xboard1: return tamsin::xboard::run_protocol1(end.lines);
    case FrontEnd::Console: break;
  }
  return end.status;
}
