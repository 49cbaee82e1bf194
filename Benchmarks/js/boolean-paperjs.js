// Times paper.js's boolean operations on the inputs of BooleanBenchmark.cpp.
// Usage: node boolean-paperjs.js <folder holding node_modules/paper>
// Prints one line per case: "<name> <nanoseconds per operation>".
'use strict';
const path = require('path');
const paper = require(path.resolve(process.argv[2], 'node_modules', 'paper'));
paper.setup(new paper.Size(1000, 1000));

const KAPPA = 0.5522847498307936;

function ellipse(cx, cy, rx, ry) {
  const p = new paper.Path({insert: false});
  const kx = rx * KAPPA, ky = ry * KAPPA;
  p.moveTo([cx + rx, cy]);
  p.cubicCurveTo([cx + rx, cy + ky], [cx + kx, cy + ry], [cx, cy + ry]);
  p.cubicCurveTo([cx - kx, cy + ry], [cx - rx, cy + ky], [cx - rx, cy]);
  p.cubicCurveTo([cx - rx, cy - ky], [cx - kx, cy - ry], [cx, cy - ry]);
  p.cubicCurveTo([cx + kx, cy - ry], [cx + rx, cy - ky], [cx + rx, cy]);
  p.closePath();
  return p;
}

function burst() {
  const p = new paper.Path({insert: false});
  for (let i = 0; i < 24; ++i) {
    const angle = Math.PI * 2 * i / 24;
    const r = i % 2 === 0 ? 100 : 70;
    const pt = [r * Math.cos(angle), r * Math.sin(angle)];
    if (i === 0) p.moveTo(pt); else p.lineTo(pt);
  }
  p.closePath();
  return p;
}

function tail() {
  const p = new paper.Path({insert: false});
  p.moveTo([-15, 60]);
  p.cubicCurveTo([-10, 110], [20, 140], [40, 160]);
  p.cubicCurveTo([30, 130], [20, 100], [15, 60]);
  p.closePath();
  return p;
}

function ellipses() {
  const list = [];
  for (let i = 0; i < 50; ++i) list.push(ellipse(i * 12, 20 * Math.sin(i * 0.5), 20, 12));
  return list;
}

function time(name, fn) {
  // Warm up first, so that compiling the code is not timed.
  for (let i = 0; i < 3; ++i) fn();
  let iterations = 0;
  const start = process.hrtime.bigint();
  let elapsed = 0n;
  do {
    fn();
    ++iterations;
    elapsed = process.hrtime.bigint() - start;
  } while (elapsed < 500000000n || iterations < 3);
  console.log(name + ' ' + (Number(elapsed) / iterations).toFixed(0));
}

const a = ellipse(0, 0, 50, 50), b = ellipse(60, 0, 50, 50);
time('TwoCircles', () => a.unite(b, {insert: false}));
const balloon = burst(), spike = tail();
time('BurstWithTail', () => balloon.unite(spike, {insert: false}));
const oval = ellipse(0, 0, 100, 70);
time('EllipseWithTail', () => oval.unite(spike, {insert: false}));
const cloud = [];
for (let i = 0; i < 12; ++i) cloud.push(ellipse(70 * Math.cos(i * Math.PI / 6), 70 * Math.sin(i * Math.PI / 6), 28, 28));
time('Cloud', () => {
  let result = cloud[0];
  for (let i = 1; i < cloud.length; ++i) result = result.unite(cloud[i], {insert: false});
  return result;
});
const list = ellipses();
time('FiftyEllipses', () => {
  let result = list[0];
  for (let i = 1; i < list.length; ++i) result = result.unite(list[i], {insert: false});
  return result;
});
