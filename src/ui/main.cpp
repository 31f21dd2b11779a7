#include "ui/app.h"

int main(int argc, char** argv) { return musha::startUp(argc, argv); }
