// The parkade program: command line, window or headless run, scripts, content check.
#include "app/App.hpp"

int main(int argc, char** argv) { return app::run(argc, argv); }
