#pragma once

// Ten questions on two operands from 1 to 100, each judged at once, then the score.
void add();
void subtraction();
void multiplication();
void division();  // the whole part of the quotient
