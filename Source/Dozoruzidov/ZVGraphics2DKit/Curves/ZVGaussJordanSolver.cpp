/*
 * Gauss-Jordan elimination that takes the largest remaining element as pivot, swaps its row onto
 * the diagonal, clears its column in the other rows, and finally undoes the exchanges in the
 * inverse.
 */
#include <cmath>
#include <utility>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVCurveSolvers.h"

namespace vg {

int ZVGaussJordanSolver(double** a, double* b, int n) {
  if (n < 0 || (n > 0 && (!a || !b))) return 0;
  for (int i = 0; i < n; ++i) {
    if (!a[i]) return 0;
  }
  std::vector<int> pivotCount(size_t(n), 0), pivotRow(size_t(n), 0), pivotColumn(size_t(n), 0);
  for (int step = 0; step < n; ++step) {
    double largest = 0;
    int row = 0, column = 0;
    for (int j = 0; j < n; ++j) {
      if (pivotCount[size_t(j)] == 1) continue;
      for (int k = 0; k < n; ++k) {
        if (pivotCount[size_t(k)] == 0) {
          // Accepting equality lets an all-zero remainder still choose an unused column, whose
          // zero pivot then ends the call.
          if (std::fabs(a[j][k]) >= largest) {
            largest = std::fabs(a[j][k]);
            row = j;
            column = k;
          }
        } else if (pivotCount[size_t(k)] > 1) {
          return 0;
        }
      }
    }
    ++pivotCount[size_t(column)];
    if (row != column) {
      for (int l = 0; l < n; ++l) std::swap(a[row][l], a[column][l]);
      std::swap(b[row], b[column]);
    }
    pivotRow[size_t(step)] = row;
    pivotColumn[size_t(step)] = column;
    if (a[column][column] == 0) return 0;
    double inverse = 1.0 / a[column][column];
    // Storing 1 before scaling leaves 1 / pivot here, so the inverse grows in the matrix's own
    // storage.
    a[column][column] = 1;
    for (int l = 0; l < n; ++l) a[column][l] *= inverse;
    b[column] *= inverse;
    for (int other = 0; other < n; ++other) {
      if (other == column) continue;
      double f = a[other][column];
      a[other][column] = 0;
      for (int l = 0; l < n; ++l) a[other][l] -= a[column][l] * f;
      b[other] -= b[column] * f;
    }
  }
  // Row swaps during elimination appear as column swaps of the inverse, undone last to first; the
  // solution needs no reordering.
  for (int step = n - 1; step >= 0; --step) {
    int r = pivotRow[size_t(step)], c = pivotColumn[size_t(step)];
    if (r == c) continue;
    for (int k = 0; k < n; ++k) std::swap(a[k][r], a[k][c]);
  }
  return 1;
}

}  // namespace vg
