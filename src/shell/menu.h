#pragma once

// Writes the main menu.
void menu();
// The main menu loop: reads a choice, runs it, pauses; returns after choice 8.
void menu_loop();
