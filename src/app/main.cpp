/*
 * Passes the command line to nc::app::run and returns its result as the exit code.
 */
#include "app/App.h"

int main(int argc, char** argv) {
    return nc::app::run(argc, argv);
}
