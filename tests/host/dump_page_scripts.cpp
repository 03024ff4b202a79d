// Writes the page scripts to files for the script tests.
#include <fstream>
#include <iostream>

#include "core/bridge_dispatcher.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: kestavo_dump_page_scripts <bridge-key> <bridge.js> <interceptor.js>\n";
    return 2;
  }
  std::ofstream(argv[2]) << kestavo::bridgePageScript(argv[1]);
  std::ofstream(argv[3]) << kestavo::linkInterceptorScript();
  return 0;
}
