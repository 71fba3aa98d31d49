#pragma once

// Rounds of guessing a number from 1 to 1000 in ten tries, until -1 at the end of a round.
void guess();
// Ten rounds of rock-paper-scissors against the computer.
void rps();
