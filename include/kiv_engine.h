/* SPDX-License-Identifier: BSD-3-Clause */
/*
 * kiv_engine.h - the calling contract of the ivp step engines.
 *
 * Three engine libraries, each built in two flavours:
 *   kiv_rke  England's explicit Runge-Kutta pair          SRKE
 *   kiv_xpo  Lawson exponential Runge-Kutta               SXPON  SXPOI  SXPOU
 *   kiv_stf  Rosenbrock (stiff)                           SSTFN  SSTFA
 * The _em64t_ilp64 flavour (x86-64) passes 64-bit integers, the _ia32 flavour
 * (32-bit x86) 32-bit integers; nothing else differs.
 *
 * One call of an entry makes one accepted step of adaptive size or reports
 * failure. Every argument is passed by reference, scalars included. The common
 * tail of every entry, after its leading arguments, is
 *
 *   N      in      number of state components, >= 1 (an entry called with
 *                  N < 1 writes status KIV_STATUS_FAILED and touches nothing
 *                  else); the engine forms N*N and its work offsets in
 *                  kiv_int, so kiv_work_<entry>(N) must fit in kiv_int
 *   Hmin   in      step floor; only |Hmin| is used
 *   Hmax   in      cap on step growth; only |Hmax| is used
 *   eps    in      error tolerance of a try
 *   P      in      the error is measured relative to the largest component
 *                  magnitude of the new state when that is >= P, else absolute
 *   X      in/out  state at T0, replaced by the new state on success
 *   T0     in/out  time of X, advanced by the accepted step on success
 *   H      in/out  step to try first (its sign is the direction); on return
 *                  the step proposed for the next call
 *   work   scratch caller-owned array of kiv_work_<entry>(N) reals
 *   status out     KIV_STATUS_OK or KIV_STATUS_FAILED, written on every call
 *
 * What callers may rely on:
 *   - at most one accepted step per call; on success T0 has advanced by
 *     exactly that step and X holds the state at the new T0;
 *   - a step h is the step t can make with it, T0 + h as it rounds less T0
 *     (h itself wherever T0 + h is exact): the state and T0 advance by the
 *     same amount wherever t starts; H = 0 is accepted with T0 and X as
 *     they were, whatever eps, and a step below the rounding of T0 is a try
 *     of no error that leaves them as they were;
 *   - H carries steps as control sets them, before that rounding: when the
 *     accepted step is shorter than the H passed in, H returns that step;
 *     growth happens only when the H passed in was accepted as it was;
 *   - on failure T0 and X are untouched (H may have been reduced);
 *   - the engine keeps no state between calls and holds no memory after a
 *     call (its only memory of its own is the scratch of kiv_xpo's matrix
 *     exponential, taken and given back within the call), prints nothing,
 *     and hands the pass-through reference and the N reference, unread, to
 *     every callback call;
 *   - no exception of the engine's own leaves an entry (a failure of its
 *     memory is status KIV_STATUS_FAILED); an exception a callback throws
 *     passes through untouched, which is how a host ends a step from inside
 *     a callback.
 */
#ifndef KIV_ENGINE_H
#define KIV_ENGINE_H

#include <stdint.h>

/* The engine integer: N, the status code and the pass-through argument. */
#if UINTPTR_MAX == UINT64_MAX
typedef int64_t kiv_int;
#define KIV_ENGINE_SUFFIX "_em64t_ilp64"
#else
typedef int32_t kiv_int;
#define KIV_ENGINE_SUFFIX "_ia32"
#endif

#define KIV_STATUS_OK 0
#define KIV_STATUS_FAILED 65

/* The version of this interface and of the libraries; the libraries' soname
 * carries the major version (libkiv_rke_em64t_ilp64.so.0). */
#define KIV_VERSION_MAJOR 0
#define KIV_VERSION_MINOR 1
#define KIV_VERSION_PATCH 0
#define KIV_VERSION "0.1.0"

#ifdef __cplusplus
extern "C" {
#endif

/* Callback forms. A vector callback writes N reals to out, a matrix callback
 * N*N reals, column by column. A callback writes only out and keeps no
 * reference to any argument after it returns. */
typedef void kiv_fn_tx(kiv_int *pass, const kiv_int *n, const double *t,
                       const double *x, double *out); /* time and state */
typedef void kiv_fn_x(kiv_int *pass, const kiv_int *n, const double *x,
                      double *out); /* state only */
typedef void kiv_fn_t(kiv_int *pass, const kiv_int *n, const double *t,
                      double *out); /* time only */

/* kiv_rke: x' = f(t, x); F vector. Work: 7N. */
void SRKE(kiv_int *pass, kiv_fn_tx *f,
          const kiv_int *n, const double *hmin, const double *hmax,
          const double *eps, const double *p, double *x, double *t0, double *h,
          double *work, kiv_int *status);

/* kiv_xpo: x' = f(t, x) with its Jacobian split off; F vector, FJ matrix. */
void SXPON(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj,
           const kiv_int *n, const double *hmin, const double *hmax,
           const double *eps, const double *p, double *x, double *t0, double *h,
           double *work, kiv_int *status);
/* kiv_xpo: x' = A(t) x + b(t); FA matrix, FI vector. */
void SXPOI(kiv_int *pass, kiv_fn_t *fa, kiv_fn_t *fi,
           const kiv_int *n, const double *hmin, const double *hmax,
           const double *eps, const double *p, double *x, double *t0, double *h,
           double *work, kiv_int *status);
/* kiv_xpo: x' = B x + g(t, x); B the constant N*N matrix (read only), FU vector. */
void SXPOU(kiv_int *pass, const double *b, kiv_fn_tx *fu,
           const kiv_int *n, const double *hmin, const double *hmax,
           const double *eps, const double *p, double *x, double *t0, double *h,
           double *work, kiv_int *status);

/* kiv_stf: x' = f(t, x); F vector, FJ matrix (df/dx), FT vector (df/dt). */
void SSTFN(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft,
           const kiv_int *n, const double *hmin, const double *hmax,
           const double *eps, const double *p, double *x, double *t0, double *h,
           double *work, kiv_int *status);
/* kiv_stf: x' = f(x); F vector, FJ matrix. */
void SSTFA(kiv_int *pass, kiv_fn_x *f, kiv_fn_x *fj,
           const kiv_int *n, const double *hmin, const double *hmax,
           const double *eps, const double *p, double *x, double *t0, double *h,
           double *work, kiv_int *status);

/* Work-array lengths in reals for N >= 1, computed in 64 bits so that a
 * caller can test them against its own limits before allocating; -1 when N is
 * below 1 or the length does not fit in 64 bits. Each library exports the
 * lengths of its own entries. */
int64_t kiv_work_srke(int64_t n);  /* 7N */
int64_t kiv_work_sxpon(int64_t n); /* 6N^2 + 6N */
int64_t kiv_work_sxpoi(int64_t n); /* 7N^2 + 5N */
int64_t kiv_work_sxpou(int64_t n); /* 5N^2 + max(N^2, 6N) */
int64_t kiv_work_sstfn(int64_t n); /* 6N^2 + 6N */
int64_t kiv_work_sstfa(int64_t n); /* 6N^2 + 4N */

/*
 * The integration loop: kiv_run_<entry> integrates from T0 to T by one call
 * of the entry per pass, with the rules of the commands' loop (kiv_loop.hpp):
 * each pass whose step is not shorter than what remains is cut to land on T;
 * the run ends when T is reached, when a call fails, or when the steps make
 * no progress (they no longer move T0, or no longer change X while T stays
 * out of reach), so that no run goes on for ever. The arguments are the
 * entry's, with T (in) after T0, and
 *
 *   T0     in/out  the start; on return where the run ended (T when reached)
 *   H      in/out  the first step to try (only its size counts: the
 *                  direction is that of T - T0); on return the step to
 *                  continue with, to be passed as H to a run that carries on
 *                  from T
 *   work   scratch kiv_work_<entry>(N) + N reals: the entry's work array,
 *                  then N reals in which the loop watches the state
 *
 * and the value is one of the KIV_RUN_ codes below. X holds the state at T0
 * on every return.
 *
 * Stopping a run from a callback: the run reads the engine integer that the
 * pass-through argument points to before every step, and ends with
 * KIV_RUN_STOPPED when it is not 0. So the caller sets it to 0 (it may be the
 * first member of the caller's own struct, through which the callbacks reach
 * their data), and a callback that wants the run to end sets it to 1: the
 * step under way completes, or fails, as usual, and the run ends before the
 * next one with T0, X and H of the last step taken. A C++ callback may
 * instead throw; the exception leaves kiv_run_<entry> untouched, with T0, X
 * and H as the step under way left them.
 *
 * Threads: the engines and the loops keep no state of their own between or
 * during calls (no globals, no locks held across callbacks), and their
 * private BLAS is safe to call from several threads at once. Calls on
 * different threads may run at the same time as long as each has its own
 * X, T0, H, work array and pass-through integer; a call runs its callbacks
 * on its own thread, one at a time. The results do not depend on the
 * threads: a run gives the same bits on any thread, alone or beside others.
 */
#define KIV_RUN_REACHED 0              /* T0 is T */
#define KIV_RUN_FAILED 1               /* a call of the entry returned KIV_STATUS_FAILED */
#define KIV_RUN_T0_UNCHANGED 2         /* the step no longer moves T0: raise Hmin */
#define KIV_RUN_T0_UNCHANGED_AT_HMAX 3 /* the step no longer moves T0: raise Hmax */
#define KIV_RUN_X_UNCHANGED 4          /* the steps no longer change X: raise eps */
#define KIV_RUN_STOPPED 5              /* a callback set the pass-through integer */
/* Nothing done: N < 1, T0 or T not finite, H zero while T differs from T0,
 * H, Hmin, Hmax, eps or P not a number, or a work array beyond the engine
 * integer. */
#define KIV_RUN_REFUSED 6

kiv_int kiv_run_srke(kiv_int *pass, kiv_fn_tx *f,
                     const kiv_int *n, const double *hmin, const double *hmax,
                     const double *eps, const double *p, double *x, double *t0,
                     const double *t, double *h, double *work);
kiv_int kiv_run_sxpon(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj,
                      const kiv_int *n, const double *hmin, const double *hmax,
                      const double *eps, const double *p, double *x, double *t0,
                      const double *t, double *h, double *work);
kiv_int kiv_run_sxpoi(kiv_int *pass, kiv_fn_t *fa, kiv_fn_t *fi,
                      const kiv_int *n, const double *hmin, const double *hmax,
                      const double *eps, const double *p, double *x, double *t0,
                      const double *t, double *h, double *work);
kiv_int kiv_run_sxpou(kiv_int *pass, const double *b, kiv_fn_tx *fu,
                      const kiv_int *n, const double *hmin, const double *hmax,
                      const double *eps, const double *p, double *x, double *t0,
                      const double *t, double *h, double *work);
kiv_int kiv_run_sstfn(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft,
                      const kiv_int *n, const double *hmin, const double *hmax,
                      const double *eps, const double *p, double *x, double *t0,
                      const double *t, double *h, double *work);
kiv_int kiv_run_sstfa(kiv_int *pass, kiv_fn_x *f, kiv_fn_x *fj,
                      const kiv_int *n, const double *hmin, const double *hmax,
                      const double *eps, const double *p, double *x, double *t0,
                      const double *t, double *h, double *work);

/*
 * kiv_stf with a banded or sparse Jacobian: the step of SSTFN and SSTFA
 * (the same method, control and results to rounding), with J kept in a
 * band or a sparse pattern and the iteration matrix W = I/(gamma h) - J
 * factored by LAPACK's banded LU or by SuiteSparse's KLU, so that work and
 * memory grow with N and the pattern, not with N^2. No array of N*N reals
 * is formed. The arguments are the dense entries', with before N
 *
 *   ML, MU  in     (banded) the diagonals of J below and above the main
 *                  one, 0 <= ML, MU <= N-1 (else status KIV_STATUS_FAILED);
 *                  FJ writes J in LAPACK band storage, (ML + MU + 1) * N
 *                  reals: J(i, j) for -MU <= i - j <= ML (from 0) at
 *                  out[MU + i - j + j * (ML + MU + 1)]
 *   LU      in/out (sparse) a handle made by kiv_sparse_create for N (a
 *                  null handle, or one of another N, fails the call); FJ
 *                  writes the values of the handle's pattern, out[p] =
 *                  J(rowind[p], j) for colptr[j] <= p < colptr[j+1]
 *
 * The engine zeroes FJ's output before each call of FJ, so FJ may write the
 * nonzeros alone. An entry of J outside the band or the pattern is taken as
 * zero: the step then uses a Jacobian that is off by it, which the step's
 * linearity check (a try whose Jacobian has moved over the step by more than
 * the iteration matrix itself is not usable) catches only where that entry
 * is large beside 1/(gamma h); a smaller one makes the method a W-method of
 * lower order, whose error estimate is no longer of the method's order.
 *
 * The handle (caller-owned, one per run at a time: not to be shared by
 * calls that run at once) holds a copy of the pattern, KLU's symbolic
 * analysis of W's pattern (J's and the diagonal), made once by
 * kiv_sparse_create, and the numeric factors of the last W, which the next
 * call refactors with the same pivots (klu_refactor) and factors afresh
 * only where that meets a zero pivot or its reciprocal condition estimate
 * falls below a thousandth of the last full factorisation's. Beside the
 * caller's work array this is the one memory the sparse entries keep
 * between calls, and the one they allocate (KLU's factors, within the
 * handle, on a full factorisation); kiv_sparse_destroy frees it all.
 */
typedef struct kiv_sparse kiv_sparse;

/* A handle for the N-by-N pattern in compressed columns: colptr (N+1
 * entries, colptr[0] = 0, nondecreasing) and rowind (colptr[N] entries, each
 * column's rows increasing within [0, N)), copied. NULL for an invalid
 * pattern or when memory runs out. */
kiv_sparse *kiv_sparse_create(kiv_int n, const kiv_int *colptr, const kiv_int *rowind);
void kiv_sparse_destroy(kiv_sparse *lu); /* NULL is accepted */
/* counts[0] symbolic analyses (1), counts[1] full factorisations,
 * counts[2] refactorisations kept; every try of a step is one of the last
 * two (zeros for a NULL handle). */
void kiv_sparse_counts(const kiv_sparse *lu, int64_t *counts);

void SSTFN_BAND(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft,
                const kiv_int *ml, const kiv_int *mu,
                const kiv_int *n, const double *hmin, const double *hmax,
                const double *eps, const double *p, double *x, double *t0, double *h,
                double *work, kiv_int *status);
void SSTFA_BAND(kiv_int *pass, kiv_fn_x *f, kiv_fn_x *fj,
                const kiv_int *ml, const kiv_int *mu,
                const kiv_int *n, const double *hmin, const double *hmax,
                const double *eps, const double *p, double *x, double *t0, double *h,
                double *work, kiv_int *status);
void SSTFN_SPARSE(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft,
                  kiv_sparse *lu,
                  const kiv_int *n, const double *hmin, const double *hmax,
                  const double *eps, const double *p, double *x, double *t0, double *h,
                  double *work, kiv_int *status);
void SSTFA_SPARSE(kiv_int *pass, kiv_fn_x *f, kiv_fn_x *fj,
                  kiv_sparse *lu,
                  const kiv_int *n, const double *hmin, const double *hmax,
                  const double *eps, const double *p, double *x, double *t0, double *h,
                  double *work, kiv_int *status);

/* Work lengths in reals, as for the dense entries; -1 also for a band
 * outside [0, N-1] or nnz < 0 (nnz = colptr[N], the pattern's entries). */
int64_t kiv_work_sstfn_band(int64_t n, int64_t ml, int64_t mu); /* (3ML + 2MU + 14) N */
int64_t kiv_work_sstfa_band(int64_t n, int64_t ml, int64_t mu); /* (3ML + 2MU + 13) N */
int64_t kiv_work_sstfn_sparse(int64_t n, int64_t nnz);          /* 2 nnz + 12 N */
int64_t kiv_work_sstfa_sparse(int64_t n, int64_t nnz);          /* 2 nnz + 11 N */

/* The integration loops, as kiv_run_sstfn and kiv_run_sstfa, with a work
 * array of kiv_work_<entry>(...) + N reals; a null handle or one of another
 * N is KIV_RUN_REFUSED. */
kiv_int kiv_run_sstfn_band(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft,
                           const kiv_int *ml, const kiv_int *mu,
                           const kiv_int *n, const double *hmin, const double *hmax,
                           const double *eps, const double *p, double *x, double *t0,
                           const double *t, double *h, double *work);
kiv_int kiv_run_sstfa_band(kiv_int *pass, kiv_fn_x *f, kiv_fn_x *fj,
                           const kiv_int *ml, const kiv_int *mu,
                           const kiv_int *n, const double *hmin, const double *hmax,
                           const double *eps, const double *p, double *x, double *t0,
                           const double *t, double *h, double *work);
kiv_int kiv_run_sstfn_sparse(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft,
                             kiv_sparse *lu,
                             const kiv_int *n, const double *hmin, const double *hmax,
                             const double *eps, const double *p, double *x, double *t0,
                             const double *t, double *h, double *work);
kiv_int kiv_run_sstfa_sparse(kiv_int *pass, kiv_fn_x *f, kiv_fn_x *fj,
                             kiv_sparse *lu,
                             const kiv_int *n, const double *hmin, const double *hmax,
                             const double *eps, const double *p, double *x, double *t0,
                             const double *t, double *h, double *work);

/*
 * kiv_rke also holds three embedded pairs of the modern kind, with tolerances
 * per component, first-same-as-last stages and continuous extensions of high
 * order:
 *   SRKTS5  Tsitouras's 5(4) pair, 7 stages (6 new a step), extension of order 4
 *   SRKDP8  Dormand and Prince's 8(5,3) pair, 12 stages a step, extension of
 *           order 7 (3 stages more, made only for the steps that need it)
 *   SRKVN9  Verner's 9(8) pair, 16 stages a step, extension of order 8 (4
 *           stages more, made only for the steps that need it)
 * Their arguments are the common tail's, with RelTol and AbsTol in place of
 * eps and P, and Fsal before the work array:
 *
 *   RelTol in      relative tolerance
 *   AbsTol in      N absolute tolerances, one a component
 *   Fsal   in/out  1 when the work array holds F(T0, X) where a call leaves
 *                  it (N reals at offset 6N for SRKTS5, 12N for SRKDP8, 16N
 *                  for SRKVN9), 0 to
 *                  have the call evaluate it; 1 on return
 *
 * A try is accepted when max_i |E_i| / (AbsTol_i + RelTol max(|X_i|, |X^_i|))
 * is at most 1 (E the estimate, X^ the new state), and its estimate and new
 * state are finite. The next step is the step times 0.7 err^(-1/(q+1)) held
 * to [0.2, 10] after an accepted try and to [0.2, 0.9] after a rejected one
 * (q + 1 the order of the estimate in h: 5 for SRKTS5, 8 for SRKDP8, 9 for
 * SRKVN9); after
 * a rejection a call does not grow the step it accepts.
 * Rejections shrink the step down to the floor |Hmin|, where one more fails
 * the call (status KIV_STATUS_FAILED, T0 and X untouched, Fsal's derivative
 * kept); growth is capped at |Hmax| or the accepted step if longer. The rest
 * of the contract above holds. After a call the work array holds the step
 * just taken: its start, its size (0 when T0 did not move), the state at its
 * start and its stages, from which kiv_dense_<entry> evaluates the extension
 * at theta in [0, 1] (t = start + theta h): the state x and, when dx is not
 * null, its derivative, N reals each; theta = 0 and 1 give the ends exactly.
 * SRKDP8's extension needs kiv_extend_srkdp8 once after the step, before
 * kiv_dense_srkdp8 (three calls of F), SRKVN9's kiv_extend_srkvn9 before
 * kiv_dense_srkvn9 (four calls of F). Neither function changes anything but
 * its outputs (and kiv_extend_<entry> the extension's part of the work array).
 */
void SRKTS5(kiv_int *pass, kiv_fn_tx *f,
            const kiv_int *n, const double *hmin, const double *hmax,
            const double *rtol, const double *atol, double *x, double *t0,
            double *h, kiv_int *fsal, double *work, kiv_int *status);
void SRKDP8(kiv_int *pass, kiv_fn_tx *f,
            const kiv_int *n, const double *hmin, const double *hmax,
            const double *rtol, const double *atol, double *x, double *t0,
            double *h, kiv_int *fsal, double *work, kiv_int *status);
void kiv_dense_srkts5(const kiv_int *n, const double *theta, const double *work,
                      double *x, double *dx);
void kiv_extend_srkdp8(kiv_int *pass, kiv_fn_tx *f, const kiv_int *n, double *work);
void kiv_dense_srkdp8(const kiv_int *n, const double *theta, const double *work,
                      double *x, double *dx);
int64_t kiv_work_srkts5(int64_t n); /* 10N + 2 */
int64_t kiv_work_srkdp8(int64_t n); /* 27N + 2 */
void SRKVN9(kiv_int *pass, kiv_fn_tx *f,
            const kiv_int *n, const double *hmin, const double *hmax,
            const double *rtol, const double *atol, double *x, double *t0,
            double *h, kiv_int *fsal, double *work, kiv_int *status);
void kiv_extend_srkvn9(kiv_int *pass, kiv_fn_tx *f, const kiv_int *n, double *work);
void kiv_dense_srkvn9(const kiv_int *n, const double *theta, const double *work,
                      double *x, double *dx);
int64_t kiv_work_srkvn9(int64_t n); /* 33N + 2 */

/*
 * Stiffness detection for the pairs, from the work array a call of SRKTS5,
 * SRKDP8 or SRKVN9 left (Hairer's estimate, Hairer and Wanner, Solving ODEs II,
 * IV.2): each pair evaluates F twice at the step's end, at its last stage
 * with c = 1 (stage 6 of SRKTS5, 12 of SRKDP8, 16 of SRKVN9; argument Y1)
 * and at the new state Y2 (stage 7, 13, 17), so that
 *
 *   RelTol, AbsTol in  the call's tolerances: each component of the two
 *                  differences below is divided by AbsTol_i + RelTol
 *                  max(|X0_i|, |X_i|), as the step's error is (AbsTol null:
 *                  not scaled)
 *   h_lambda  out  |H| ||F(T0, Y2) - F(T0, Y1)|| / ||Y2 - Y1|| (2-norms):
 *                  the step times an estimate of the Jacobian's largest
 *                  eigenvalue magnitude; for x' = lambda x it is |H lambda|.
 *                  0 when the call did not move T0 or Y1 = Y2
 *   boundary  out  where the pair's stability region ends on the negative
 *                  real axis (the first s with |R(-s)| = 1, R the stability
 *                  polynomial of its table): SRKTS5 3.507, SRKDP8 6.394, SRKVN9 4.476
 *
 * Either output may be null. A step whose h_lambda sits near the boundary
 * is held there by stability, not accuracy. Nothing but the outputs changes.
 */
void kiv_stiffness_srkts5(const kiv_int *n, const double *rtol, const double *atol, const double *work,
                          double *h_lambda, double *boundary);
void kiv_stiffness_srkdp8(const kiv_int *n, const double *rtol, const double *atol, const double *work,
                          double *h_lambda, double *boundary);
void kiv_stiffness_srkvn9(const kiv_int *n, const double *rtol, const double *atol, const double *work,
                          double *h_lambda, double *boundary);

/*
 * kiv_stf with a constant mass matrix: M x' = f(t, x) (SSTFN's forms) or
 * M x' = f(x) (SSTFA's), M constant and possibly singular, for index-1
 * differential-algebraic problems (a semi-explicit x_d' = f_d, 0 = f_a with
 * f_a's Jacobian in x_a regular, or any M whose problem is of index 1). The
 * step, control and methods are those of the forms without M; each stage
 * solves (M/(gamma h) - J) k_i = f(u_i) + M sum_j (c_ij/h) k_j + h d_i f_t,
 * the form of Hairer and Wanner (Solving ODEs II, VI.4) for the stiffly
 * accurate RODAS-family methods: the new state and the embedded one both end
 * on a stage that solves the algebraic equations, and the estimate (the last
 * increment) measures the algebraic components as the others. With M = I
 * the results are those of the forms without M to rounding (not bit for
 * bit: M times the stages' sums is formed as a product). The arguments are
 * those of the forms without M, with before the storage's own (before N, or
 * before ML, MU or LU)
 *
 *   M      in      the mass matrix in J's storage, read only: N*N reals
 *                  column by column (dense); the band's (ML + MU + 1) * N
 *                  reals in LAPACK band storage (banded: M's band must lie
 *                  in J's); the values of the handle's pattern (sparse: the
 *                  pattern must hold M's nonzeros as well as J's)
 *
 * The initial values must be consistent (f_a(t0, x0) = 0 for a singular M;
 * kiv_consistent_mass computes them): a step from inconsistent values
 * moves the algebraic components to their equations within the first step,
 * which the error estimate then measures as an error of the step. A step
 * below what 1/(gamma h) can express is not usable (there is no explicit
 * step to take with a singular M). A singular W (M and J sharing a null
 * vector: a problem of higher index, or an M that is zero where f does not
 * depend on x) makes every try unusable, as a singular W does without M.
 */
void SSTFN_MASS(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft, const double *m,
                const kiv_int *n, const double *hmin, const double *hmax,
                const double *eps, const double *p, double *x, double *t0, double *h,
                double *work, kiv_int *status);
void SSTFA_MASS(kiv_int *pass, kiv_fn_x *f, kiv_fn_x *fj, const double *m,
                const kiv_int *n, const double *hmin, const double *hmax,
                const double *eps, const double *p, double *x, double *t0, double *h,
                double *work, kiv_int *status);
void SSTFN_MASS_BAND(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft, const double *m,
                     const kiv_int *ml, const kiv_int *mu,
                     const kiv_int *n, const double *hmin, const double *hmax,
                     const double *eps, const double *p, double *x, double *t0, double *h,
                     double *work, kiv_int *status);
void SSTFA_MASS_BAND(kiv_int *pass, kiv_fn_x *f, kiv_fn_x *fj, const double *m,
                     const kiv_int *ml, const kiv_int *mu,
                     const kiv_int *n, const double *hmin, const double *hmax,
                     const double *eps, const double *p, double *x, double *t0, double *h,
                     double *work, kiv_int *status);
void SSTFN_MASS_SPARSE(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft, const double *m,
                       kiv_sparse *lu,
                       const kiv_int *n, const double *hmin, const double *hmax,
                       const double *eps, const double *p, double *x, double *t0, double *h,
                       double *work, kiv_int *status);
void SSTFA_MASS_SPARSE(kiv_int *pass, kiv_fn_x *f, kiv_fn_x *fj, const double *m,
                       kiv_sparse *lu,
                       const kiv_int *n, const double *hmin, const double *hmax,
                       const double *eps, const double *p, double *x, double *t0, double *h,
                       double *work, kiv_int *status);

/* Work lengths in reals, as for the forms without M (-1 as there). */
int64_t kiv_work_sstfn_mass(int64_t n);                              /* 2N^2 + 14N */
int64_t kiv_work_sstfa_mass(int64_t n);                              /* 2N^2 + 13N */
int64_t kiv_work_sstfn_mass_band(int64_t n, int64_t ml, int64_t mu); /* (3ML + 2MU + 16) N */
int64_t kiv_work_sstfa_mass_band(int64_t n, int64_t ml, int64_t mu); /* (3ML + 2MU + 15) N */
int64_t kiv_work_sstfn_mass_sparse(int64_t n, int64_t nnz);          /* 2 nnz + 14 N */
int64_t kiv_work_sstfa_mass_sparse(int64_t n, int64_t nnz);          /* 2 nnz + 13 N */

/* The integration loops, as kiv_run_sstfn and its forms, with a work array
 * of kiv_work_<entry>(...) + N reals. */
kiv_int kiv_run_sstfn_mass(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft, const double *m,
                           const kiv_int *n, const double *hmin, const double *hmax,
                           const double *eps, const double *p, double *x, double *t0,
                           const double *t, double *h, double *work);
kiv_int kiv_run_sstfa_mass(kiv_int *pass, kiv_fn_x *f, kiv_fn_x *fj, const double *m,
                           const kiv_int *n, const double *hmin, const double *hmax,
                           const double *eps, const double *p, double *x, double *t0,
                           const double *t, double *h, double *work);
kiv_int kiv_run_sstfn_mass_band(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft, const double *m,
                                const kiv_int *ml, const kiv_int *mu,
                                const kiv_int *n, const double *hmin, const double *hmax,
                                const double *eps, const double *p, double *x, double *t0,
                                const double *t, double *h, double *work);
kiv_int kiv_run_sstfa_mass_band(kiv_int *pass, kiv_fn_x *f, kiv_fn_x *fj, const double *m,
                                const kiv_int *ml, const kiv_int *mu,
                                const kiv_int *n, const double *hmin, const double *hmax,
                                const double *eps, const double *p, double *x, double *t0,
                                const double *t, double *h, double *work);
kiv_int kiv_run_sstfn_mass_sparse(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft, const double *m,
                                  kiv_sparse *lu,
                                  const kiv_int *n, const double *hmin, const double *hmax,
                                  const double *eps, const double *p, double *x, double *t0,
                                  const double *t, double *h, double *work);
kiv_int kiv_run_sstfa_mass_sparse(kiv_int *pass, kiv_fn_x *f, kiv_fn_x *fj, const double *m,
                                  kiv_sparse *lu,
                                  const kiv_int *n, const double *hmin, const double *hmax,
                                  const double *eps, const double *p, double *x, double *t0,
                                  const double *t, double *h, double *work);

/*
 * Consistent initial values for a constant singular M: the algebraic
 * components are those whose column of M is zero, the algebraic equations
 * those whose row is zero, and the two sets must be the same (M =
 * diag(M_d, 0) up to the order of the components; other singular forms
 * are reported as KIV_CONSISTENT_UNSTRUCTURED). The differential
 * components are held; Newton's method, with FJ evaluated afresh each
 * iteration (the storage and M as for the mass entries), solves the
 * algebraic equations f_a(T0, x) = 0 for the algebraic components, until a
 * correction is within TOL times max(1, |x_i|) in each of them or the
 * residual is zero, in at most 20 iterations.
 *
 *   X       in/out  the initial values; on KIV_CONSISTENT_OK the
 *                   consistent ones, otherwise untouched
 *   TOL     in      the Newton tolerance, > 0
 *   CHANGE  out     N reals: the change of each component (0 for the held)
 *   FLAGS   out     N engine integers: on KIV_CONSISTENT_OK 1 where a
 *                   component changed; otherwise 1 marks the components (or
 *                   equations) that cannot be made consistent: those whose
 *                   row and column of M are not both zero
 *                   (UNSTRUCTURED), every algebraic one (SINGULAR: the
 *                   algebraic equations do not determine them), or those
 *                   whose equation is still not met (NO_CONVERGENCE)
 *   work    scratch kiv_work_consistent_mass<form>(...) reals
 *
 * An M without zero rows and columns (an ODE) is consistent as it is:
 * KIV_CONSISTENT_OK, nothing changed.
 */
#define KIV_CONSISTENT_OK 0
#define KIV_CONSISTENT_UNSTRUCTURED 1
#define KIV_CONSISTENT_SINGULAR 2
#define KIV_CONSISTENT_NO_CONVERGENCE 3
#define KIV_CONSISTENT_REFUSED 6 /* N < 1, TOL not > 0, a band outside [0, N-1], a null handle or one of another N */

kiv_int kiv_consistent_mass(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, const double *m,
                            const kiv_int *n, const double *t0, double *x, const double *tol,
                            double *change, kiv_int *flags, double *work);
kiv_int kiv_consistent_mass_band(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, const double *m,
                                 const kiv_int *ml, const kiv_int *mu,
                                 const kiv_int *n, const double *t0, double *x, const double *tol,
                                 double *change, kiv_int *flags, double *work);
kiv_int kiv_consistent_mass_sparse(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, const double *m,
                                   kiv_sparse *lu,
                                   const kiv_int *n, const double *t0, double *x, const double *tol,
                                   double *change, kiv_int *flags, double *work);
int64_t kiv_work_consistent_mass(int64_t n);                              /* 2N^2 + 5N */
int64_t kiv_work_consistent_mass_band(int64_t n, int64_t ml, int64_t mu); /* (3ML + 2MU + 7) N */
int64_t kiv_work_consistent_mass_sparse(int64_t n, int64_t nnz);          /* 2 nnz + 6 N */

/*
 * kiv_stf with a mass matrix that depends on time: M(t) x' = f(t, x), M by
 * the matrix callback FM (N*N reals, column by column) and its derivative
 * dM/dt by FMT (a null FMT: forward differences of FM), dense. Within a
 * step from t0 the problem is the same as M(t0) x' = S(t) f with S(t) =
 * (M(t0) + E) (M(t) + E)^-1, E the identity on the components whose row and
 * column of M(t0) are both zero (none for a regular M): a problem with a
 * constant mass matrix, whose step SSTFN_MASS takes at the method's full
 * order, with f_t - M'(t0) (M(t0) + E)^-1 f(t0, x0) for its time derivative.
 * A singular M(t) must be of that semi-explicit form (a zero row exactly
 * where its column is zero) at every step's start, else the call fails, and
 * keep it over the step. FT may be null (f_t = 0). Each stage at a time
 * other than t0 calls FM and factors M(t) + E once.
 */
void SSTFN_MASST(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft, kiv_fn_t *fm, kiv_fn_t *fmt,
                 const kiv_int *n, const double *hmin, const double *hmax,
                 const double *eps, const double *p, double *x, double *t0, double *h,
                 double *work, kiv_int *status);
int64_t kiv_work_sstfn_masst(int64_t n); /* 5N^2 + 17N */
kiv_int kiv_run_sstfn_masst(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft, kiv_fn_t *fm, kiv_fn_t *fmt,
                            const kiv_int *n, const double *hmin, const double *hmax,
                            const double *eps, const double *p, double *x, double *t0,
                            const double *t, double *h, double *work);

/*
 * The same with M(t) and J banded or sparse: FM (and FMT) write M(t) (and
 * dM/dt) in J's storage, the band's (ML + MU + 1) * N reals in LAPACK band
 * storage or the values of the handle's pattern (the engine zeroes them
 * first, so the callbacks write the band's or the pattern's entries only;
 * M(t)'s band must lie in J's, its nonzeros in the pattern). The sparse
 * form factors M(t) + E on a second handle LUM, made by kiv_sparse_create
 * from the same pattern as LU (LU keeps W's factors across the stages): a
 * null LUM, LUM equal to LU, or one of another pattern fails the call. The
 * stages are SSTFN_MASST's; the results are SSTFN_MASST's to rounding.
 */
void SSTFN_MASST_BAND(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft, kiv_fn_t *fm, kiv_fn_t *fmt,
                      const kiv_int *ml, const kiv_int *mu,
                      const kiv_int *n, const double *hmin, const double *hmax,
                      const double *eps, const double *p, double *x, double *t0, double *h,
                      double *work, kiv_int *status);
void SSTFN_MASST_SPARSE(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft, kiv_fn_t *fm, kiv_fn_t *fmt,
                        kiv_sparse *lu, kiv_sparse *lum,
                        const kiv_int *n, const double *hmin, const double *hmax,
                        const double *eps, const double *p, double *x, double *t0, double *h,
                        double *work, kiv_int *status);
int64_t kiv_work_sstfn_masst_band(int64_t n, int64_t ml, int64_t mu); /* (8ML + 6MU + 23) N */
int64_t kiv_work_sstfn_masst_sparse(int64_t n, int64_t nnz);          /* 6 nnz + 17 N */
kiv_int kiv_run_sstfn_masst_band(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft, kiv_fn_t *fm,
                                 kiv_fn_t *fmt, const kiv_int *ml, const kiv_int *mu,
                                 const kiv_int *n, const double *hmin, const double *hmax,
                                 const double *eps, const double *p, double *x, double *t0,
                                 const double *t, double *h, double *work);
kiv_int kiv_run_sstfn_masst_sparse(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft, kiv_fn_t *fm,
                                   kiv_fn_t *fmt, kiv_sparse *lu, kiv_sparse *lum,
                                   const kiv_int *n, const double *hmin, const double *hmax,
                                   const double *eps, const double *p, double *x, double *t0,
                                   const double *t, double *h, double *work);

#ifdef __cplusplus
}
#endif

#endif /* KIV_ENGINE_H */
