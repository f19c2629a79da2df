// Solves an EPANET input file at time 0 with EPANET 2.3 (WebAssembly, the npm package of
// tests/epanet) and prints only the counts: the EPANET side of bench/compare-epanet.sh, which
// times the solution without the cost of writing every result out.
//   node bench/epanet-solve.mjs NETWORK.inp
// Exit 0 when it solved; 1 with EPANET's error on standard error.
import { Project, Workspace, CountType } from "../tests/epanet/node_modules/epanet-js/dist/index.mjs";
import fs from "node:fs";

const path = process.argv[2];
if (!path) {
  console.error("usage: node bench/epanet-solve.mjs NETWORK.inp");
  process.exit(2);
}
console.warn = () => {};
const ws = new Workspace();
try {
  await ws.loadModule();
  const model = new Project(ws);
  ws.writeFile("net.inp", fs.readFileSync(path));
  model.open("net.inp", "net.rpt", "");
  model.openH();
  model.initH(0);
  model.runH();
  const nodes = model.getCount(CountType.NodeCount);
  const links = model.getCount(CountType.LinkCount);
  model.closeH();
  model.close();
  process.stdout.write(`EPANET ${ws.version}: ${nodes} węzłów, ${links} połączeń\n`);
} catch (e) {
  console.error(String(e && e.message ? e.message : e));
  process.exit(1);
}
