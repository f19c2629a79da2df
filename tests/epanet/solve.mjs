// Solves an EPANET input file at time 0 with EPANET 2.3 (WebAssembly) and prints what the
// tests compare: every link and node with its results, in the file's units, as JSON.
//   node solve.mjs NETWORK.inp
// Exit 0 with the JSON on standard output; exit 1 with EPANET's error on standard error when
// the file does not open or does not solve (a warning is reported in the JSON, not an exit).
import { Project, Workspace, CountType, NodeProperty, LinkProperty, NodeType, LinkType }
  from "epanet-js";
import fs from "node:fs";

const path = process.argv[2];
if (!path) {
  console.error("usage: node solve.mjs NETWORK.inp");
  process.exit(2);
}

const warnings = [];
console.warn = (...args) => warnings.push(args.join(" "));

const ws = new Workspace();
try {
  await ws.loadModule();
  const model = new Project(ws);
  ws.writeFile("net.inp", fs.readFileSync(path));
  model.open("net.inp", "net.rpt", "");
  model.openH();
  model.initH(0);
  model.runH();
  const nodes = [];
  for (let i = 1; i <= model.getCount(CountType.NodeCount); ++i) {
    nodes.push({
      id: model.getNodeId(i),
      type: NodeType[model.getNodeType(i)],
      head: model.getNodeValue(i, NodeProperty.Head),
      pressure: model.getNodeValue(i, NodeProperty.Pressure),
      demand: model.getNodeValue(i, NodeProperty.Demand),
    });
  }
  const links = [];
  for (let i = 1; i <= model.getCount(CountType.LinkCount); ++i) {
    const { node1: from, node2: to } = model.getLinkNodes(i);
    links.push({
      id: model.getLinkId(i),
      type: LinkType[model.getLinkType(i)],
      from: model.getNodeId(from),
      to: model.getNodeId(to),
      flow: model.getLinkValue(i, LinkProperty.Flow),
      velocity: model.getLinkValue(i, LinkProperty.Velocity),
      headloss: model.getLinkValue(i, LinkProperty.Headloss),
      status: model.getLinkValue(i, LinkProperty.Status),
    });
  }
  model.closeH();
  model.close();
  process.stdout.write(JSON.stringify({ version: ws.version, warnings, nodes, links }) + "\n");
} catch (e) {
  console.error(String(e && e.message ? e.message : e));
  // The report file names the lines EPANET refused.
  try {
    console.error(ws.readFile("net.rpt"));
  } catch {
    // no report written
  }
  process.exit(1);
}
