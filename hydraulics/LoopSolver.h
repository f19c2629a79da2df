// The loop equations and their Newton solution over the loop-flow corrections.
#pragma once

#include "hydraulics/NodePreconditioner.h"
#include "hydraulics/RunState.h"

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

#include <cassert>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace telva {

class WorkerPool;

// Newton steps allowed in one call of the solver before the run stops.
inline constexpr int kMaxNewtonSteps = 500;
// Entries of the loop matrix and of its factor together (about 44 bytes each) beyond which
// the loop matrix is not built: the node system serves networks of any loop count, the
// loop matrix only those whose loops share few segments (all of 3000 loops sharing one
// segment make a full matrix of 4.5 million entries and a factor as large).
inline constexpr long long kMaxLoopMatrixEntries = 10'000'000;

// The linear system of one Newton step, J·ΔQ = −R, with
// J[i][j] = 2·Σ over the segments m in loops i and j of s_i(m)·s_j(m)·r_m·|Q_m|.
// The loop incidence is built once per run, the sparsity pattern of J when its factor is
// first needed. The solver works on compact copies of the flows and resistances of the
// segments that lie in loops (Load), and writes the corrected flows back (Correct).
class LoopSystem {
public:
  // `nodeSystem`: the node system may serve (the tests also take the loop matrix alone).
  explicit LoopSystem(const NetworkStructure& net, bool nodeSystem = true);

  int Size() const { return m_size; }
  // Takes the flows and resistances of the loop segments from the network.
  void Load(const NetworkStructure& net);
  // R[i] = HeadTerm + Σ over the elements s·sgn(Q)·r·Q² (sgn(0) = +1) [m H2O], for the loaded
  // flows and resistances: summed along tree paths when the loops are paths of the trees,
  // otherwise in element order.
  void Residuals(const NetworkStructure& net, std::vector<long double>& residuals) const;
  // Σ over the loops' elements of 2·r·|Q|, divided by the number of loops (the mean diagonal
  // of J).
  long double MeanDiagonal() const;
  // Solves (J/d)·x = b for the loaded resistances and flows to the relative accuracy asked
  // (at best extended precision, or far below the precision of the flows it corrects), by
  // conjugate gradients with the exact product, preconditioned by the node system where the
  // loops allow it, else by a double factor of J; the extended factor of J is the last
  // resort. An earlier factor serves while it converges fast enough. False when a pivot of a
  // new factor of J is below 1e-30 (a singular matrix).
  bool SolveStep(long double d, const std::vector<long double>& b, std::vector<long double>& x,
                 long double accuracy = 1e-16L);
  // Flow = Flow + Sign·x[i] for each element of each loop in order, each sum rounded to the
  // flow's double; the loop segments' flows and their end nodes' inflows are written back.
  // The workers, where given, share the sums out.
  void Correct(const std::vector<long double>& x, NetworkStructure& net,
               WorkerPool* workers = nullptr);
  // The next step factorises J anew.
  void ForgetFactor() { m_loopUse.have = m_nodeUse.have = false; }
  // What, besides the flows and resistances, decides the next steps: whether a factor is at
  // hand and what its reuse has cost, and the factorisations so far (equal counts: the same
  // factors).
  struct FactorState {
    bool nodeHave = false;
    int nodeExcess = 0;
    int nodeFactorisations = 0;
    bool loopHave = false;
    int loopExcess = 0;
    int factorisations = 0;
    bool operator==(const FactorState&) const = default;
  };
  FactorState CurrentFactorState() const {
    return {m_nodeUse.have, m_nodeUse.excessSteps, m_nodeFactorisations,
            m_loopUse.have, m_loopUse.excessSteps, m_factorisations};
  }
  // Takes back a state of the same factors (the same factorisation counts).
  void RestoreFactorState(const FactorState& state) {
    assert(state.nodeFactorisations == m_nodeFactorisations &&
           state.factorisations == m_factorisations);
    m_nodeUse = {state.nodeHave, state.nodeExcess};
    m_loopUse = {state.loopHave, state.loopExcess};
  }
  // Factorisations of the loop matrix, and of the node system.
  int Factorisations() const { return m_factorisations; }
  int NodeFactorisations() const { return m_nodeFactorisations; }
  // Steps whose accuracy double reaches, solved in double throughout.
  int DoubleSteps() const { return m_doubleSteps; }
  // Whether the node system serves as the preconditioner.
  bool UsesNodes() const { return m_nodes != nullptr; }
  // The segments in loops, and the loop elements whose segment has a pump in a variant.
  struct PumpElement {
    int loop;
    int segment;
    int sign;
  };
  const std::vector<int>& Members() const { return m_members; }
  const std::vector<PumpElement>& PumpElements() const { return m_pumpElements; }
  // Whether every loop was recognised as two tree paths (sums along paths instead of over
  // the elements).
  bool UsesTreePaths() const { return m_treePaths; }

  // Fills J for the network's current resistances and flows; returns the mean diagonal.
  long double Assemble(const NetworkStructure& net);
  // Divides J by d.
  void Scale(long double d);
  // Factorises the assembled J in extended precision and solves J·x = b. False when a pivot
  // of the factor is below 1e-30.
  bool Solve(const std::vector<long double>& b, std::vector<long double>& x);
  // J as a dense matrix (the tests' and benchmarks' reference solve).
  std::vector<std::vector<long double>> Dense();
  // Non-zero entries of the lower triangle.
  Eigen::Index NonZeros() {
    BuildPattern();
    return m_matrix.nonZeros();
  }
  // Whether the loop matrix was needed and is beyond kMaxLoopMatrixEntries.
  bool MatrixTooLarge() const { return m_tooLarge; }

private:
  using Matrix = Eigen::SparseMatrix<long double, Eigen::ColMajor, int>;
  using MatrixD = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;
  using VectorL = Eigen::Matrix<long double, Eigen::Dynamic, 1>;
  using VectorD = Eigen::Matrix<double, Eigen::Dynamic, 1>;

  template <typename Scalar>
  using Vector = Eigen::Matrix<Scalar, Eigen::Dynamic, 1>;

  // y = (J/d)·x from the loop incidence and the weights 2·r·|Q|/d, without the matrix; in
  // extended precision or in double (the weights rounded to double).
  void Multiply(const VectorL& x, VectorL& y) const;
  void Multiply(const VectorD& x, VectorD& y) const;
  template <typename Scalar>
  void MultiplyBy(const std::vector<Scalar>& weight, std::vector<Scalar>& treeSum,
                  Vector<Scalar>& segmentSum, const Vector<Scalar>& x, Vector<Scalar>& y) const;
  // The loop elements by loop (m_loopStart, m_elementMember, m_elementSign) from the network;
  // `compact`, where given, holds the compact index of each segment.
  void BuildElements(const std::vector<int>* compact);
  // The loops of each loop segment with its signs there (m_memberLoop, m_memberSign) from the
  // loop elements.
  void BuildTransposed();
  // The parts of the corrections (m_correctParts), from each loop segment's count of loops.
  void BuildCorrectParts(const std::vector<int>& loopCount, std::size_t members);
  // Correct of one part's segments into m_flow.
  void CorrectPart(const std::vector<long double>& x, std::size_t part);
  // The same over the part's entries `entry`, each `base` + its value.
  template <typename Entry>
  void CorrectPartBy(const std::vector<long double>& x, std::size_t part,
                     const std::vector<Entry>& entry, int base);
  // Fills J/d in double from the weights and factorises it.
  bool Factorise();
  // x = J⁻¹·b through the current double factor.
  template <typename Scalar>
  void FactorSolve(const Vector<Scalar>& b, Vector<Scalar>& x) const;
  // Refinement with the current double factor; true when x is as exact as needed.
  // `steps` tells how many conjugate-gradient steps it took. In double for a step whose
  // accuracy double reaches, else in extended precision.
  template <typename Scalar>
  bool Refine(const Vector<Scalar>& b, Vector<Scalar>& x, bool byNodes, bool freshFactor,
              int& steps) const;
  // Refine in the step's precision, from b into m_solutionD (m_solvedInDouble) or m_solution.
  bool RefineStep(const std::vector<long double>& b, bool byNodes, bool freshFactor, int& steps);
  // The parent segment in the trees, each found once while the system is built.
  int ParentOf(int segment) const;
  // The sparsity pattern of J, built when first needed: the node system mostly serves
  // instead. False, with no pattern, when it and its factor would be too large.
  bool BuildPattern();
  // Recognises loops that are two tree paths; sums along paths then replace sums over the
  // elements.
  void BuildTreePaths(const NetworkStructure& net, const std::vector<int>& compact,
                      ParentTable& parents);
  // The node system of the loop segments, when the loops allow it.
  void BuildNodes(const NetworkStructure& net, const std::vector<int>& compact);
  // term(t, perSegment[t]) summed up the tree (into perSegment), and per loop i
  // store(i, closing path − opposite path).
  template <typename Scalar, typename Term, typename Store>
  void PathSums(std::vector<Scalar>& perSegment, const Term& term, const Store& store) const;
  // Fills a matrix with the pattern's values for the given weight of each loop segment.
  template <typename Scalar, typename Weight>
  void Fill(Scalar* values, const Weight& weight) const;

  int m_size = 0;
  // Loop segments: their segment indices (the compact index is the position here).
  std::vector<int> m_members;
  std::vector<int> m_memberEndNode;  // their end nodes, whose inflow is their flow
  std::vector<PumpElement> m_pumpElements;
  mutable std::optional<ParentTable> m_parents;  // while the system is built
  // The network the system is built from: its loops do not change while the system lives.
  const NetworkStructure* m_net;
  // Loop elements by loop (CSR over m_loopStart): compact segment index and sign; dropped
  // after the build where the loops are tree paths and the corrections go by sign, until a
  // loop matrix needs them.
  std::size_t m_elementCount = 0;
  std::vector<int> m_loopStart;
  std::vector<int> m_elementMember;
  std::vector<signed char> m_elementSign;
  // The loops of each loop segment (CSR over m_memberStart) with the segment's sign there;
  // dropped after the build where the loops are tree paths, until a loop matrix needs them.
  std::vector<int> m_memberStart;
  std::vector<int> m_memberLoop;
  std::vector<signed char> m_memberSign;
  // For each element, where its loop stands in its segment's list of loops: made with the
  // pattern of J, which the node system mostly spares.
  std::vector<int> m_elementSlot;
  // The loop segments in kCorrectParts consecutive ranges, for Correct: per part and loop
  // (over start) the loop's segments in the range, those with sign +1 first, up to split; or
  // for a loop whose order counts (a segment twice, or a sign not ±1, split −1) the indices
  // of its elements in the range, in order. Where every loop goes by sign and a part's range
  // spans no more than 65536 segments, its segments are kept in `offset` instead, as their
  // distance from the range's first one.
  static constexpr std::size_t kCorrectParts = 4;
  struct CorrectionPart {
    std::vector<int> entry;
    std::vector<std::uint16_t> offset;
    int first = 0;  // compact index of the range's first segment
    std::vector<int> start;
    std::vector<int> split;
    std::size_t entries = 0;  // loop elements of its segments
  };
  std::vector<CorrectionPart> m_correctParts;
  bool m_correctInOrder = false;     // some loop corrected in element order
  bool m_correctNarrow = false;      // the parts keep their segments in `offset`
  std::vector<int> m_diagonal;       // value position of J[i][i]
  mutable std::vector<int> m_where;  // workspace of Fill: value position by row

  // Loaded values of the loop segments, and the step's weights 2·r·|Q|/d.
  std::vector<double> m_flow;
  std::vector<double> m_resistance;
  std::vector<long double> m_weight;
  std::vector<double> m_weightD;    // the same in double, for a step in double
  double m_flowScale = 0.0;         // the largest |Q| of a loop segment
  long double m_accuracy = 1e-16L;  // relative accuracy asked of the step
  mutable VectorL m_segmentSum;
  mutable VectorD m_segmentSumD;
  // The step being solved: whether in double, and its right-hand side and solution.
  bool m_stepInDouble = false;
  bool m_solvedInDouble = false;
  VectorD m_rhsD;
  VectorL m_solution;
  VectorD m_solutionD;

  // Loops as tree paths: tree segments numbered parents first, their parents (-1 at a
  // root), the loop segment of each (-1: a segment above where paths meet) and the tree
  // segment of each loop segment; per loop the closing and opposite tree segments and the
  // root the opposite path stops below (-1: none).
  bool m_treePaths = false;
  std::vector<int> m_treeParent;
  std::vector<int> m_treeMember;
  std::vector<int> m_memberTree;
  std::vector<int> m_treeClosing;
  std::vector<int> m_treeOpposite;
  std::vector<int> m_treeRoot;
  mutable std::vector<long double> m_treeSum;
  mutable std::vector<double> m_treeSumD;

  bool m_patternBuilt = false;
  bool m_tooLarge = false;
  Matrix m_matrix;  // lower triangle, extended precision (reference and last resort)
  Eigen::SimplicialLDLT<Matrix, Eigen::Lower, Eigen::AMDOrdering<int>> m_ldlt;
  bool m_ldltAnalysed = false;
  MatrixD m_matrixD;  // the same pattern in double
  class DoubleLdlt : public Eigen::SimplicialLDLT<MatrixD, Eigen::Lower, Eigen::AMDOrdering<int>> {
  public:
    // Entries of L as analysed, before a factorisation.
    Eigen::Index AnalysedNonZeros() const { return this->m_matrix.nonZeros(); }
  };
  DoubleLdlt m_ldltD;
  mutable std::vector<double> m_factorWork;
  std::unique_ptr<NodePreconditioner> m_nodes;  // when the loops allow it
  // Whether a factor is at hand, and the refinement steps it cost beyond a new one's.
  struct FactorUse {
    bool have = false;
    int excessSteps = 0;
  };
  FactorUse m_loopUse;
  FactorUse m_nodeUse;
  int m_factorisations = 0;
  int m_nodeFactorisations = 0;
  int m_doubleSteps = 0;
};

// R[i] = HeadTerm + Σ over the elements s·sgn(Q)·r·Q² (sgn(0) = +1) [m H2O].
void LoopResiduals(const NetworkStructure& net, std::vector<long double>& residuals);

// HeadTerm of every loop from its level difference and the pumps of the variant; sets each
// loop segment's pump of the variant. The second form visits only the elements with pumps.
void SetLoopConstants(CalcContext& calc);
void SetLoopConstants(CalcContext& calc, const LoopSystem& system);

// Newton's method over the loop flows for the current resistances, until every residual is
// at most 1e-10 m H2O, or the run stops (short circuit, divergence, singular matrix, step
// cap, a value that is not finite). Sets the changed flag when it corrects a flow.
void SolveLoops(CalcContext& calc, LoopSystem& system);

}  // namespace telva
