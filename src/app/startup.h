#pragma once
// The program's entry into its own logic: finds the program folder, opens the
// log and records the machine, then (as more of the program exists) creates
// the window and runs the main loop. Returns the process exit code.
int run_startup(int argc, char** argv);

// The product as texts and files name it.
extern const char* const k_product_name;     // "Ovra Vantry"
extern const char* const k_product_version;  // "6.072"
