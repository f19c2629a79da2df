#include "hydraulics/Pumps.h"

#include "model/NumberText.h"
#include "model/Settings.h"

#include <cmath>
#include <cstddef>

namespace telva {

std::string PumpFlowFault(double q, int flowUnit) {
  const double perSecond = FlowFactorOf(flowUnit, 1000.0) / 1000.0;  // m3/s per unit
  if (std::fabs(q) * perSecond > kMaxPumpFlowM3s)
    return "strumień większy niż " + IntText(static_cast<long long>(kMaxPumpFlowM3s)) + " m3/s";
  return {};
}

std::string PumpHeadFault(double h) {
  if (std::fabs(h) > kMaxPumpHead)
    return "wysokość podnoszenia większa niż " + IntText(static_cast<long long>(kMaxPumpHead)) +
           " m";
  return {};
}

void FitCharacteristic(TPompa& pump) {
  pump.PointCount = 0;
  pump.CoefA = 0.0;
  pump.CoefB = 0.0;
  if (pump.Q[0] > 0.0 && pump.H[0] == 0.0) {
    pump.PointCount = 1;
    return;
  }
  std::size_t n = 0;
  for (std::size_t i = 0; i < pump.Q.size(); ++i) {
    if (pump.Q[i] > 0.0 && pump.H[i] != 0.0) {
      pump.Q[n] = pump.Q[i];
      pump.H[n] = pump.H[i];
      ++n;
    }
  }
  if (n == 0) return;
  for (std::size_t i = n; i < pump.Q.size(); ++i) {
    pump.Q[i] = 0.0;
    pump.H[i] = 0.0;
  }
  // Points all at one flow give no parabola: like two such points, the first one's head
  // is a constant head.
  bool oneFlow = true;
  for (std::size_t i = 1; i < n; ++i) oneFlow = oneFlow && pump.Q[i] == pump.Q[0];
  if (n >= 2 && oneFlow) {
    for (std::size_t i = 1; i < n; ++i) pump.Q[i] = 0.0;
    n = 1;
  }
  pump.PointCount = static_cast<std::int32_t>(n);
  if (n == 1) {
    pump.CoefA = pump.H[0];
    return;
  }
  // Least squares of H on x = Q².
  double sx = 0.0, sh = 0.0, sxh = 0.0, sxx = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = pump.Q[i] * pump.Q[i];
    sx += x;
    sh += pump.H[i];
    sxh += x * pump.H[i];
    sxx += x * x;
  }
  const double count = static_cast<double>(n);
  const double denominator = sxx - sx * sx / count;
  if (!(denominator > 0.0)) return;  // flows too close to tell apart: no approximation
  const double c = (sxh - sh * sx / count) / denominator;
  pump.CoefA = sh / count - c * sx / count;
  pump.CoefB = -c;
}

}  // namespace telva
