/*
 * Hands the command line to the application runner and returns its exit status.
 */
#include "frontends/Application.h"

int main(int argc, char** argv)
{
    return slipcraft::runApplication(argc, argv);
}
