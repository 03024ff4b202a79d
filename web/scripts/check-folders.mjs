// Checks the folder layers of src/: every import between two top-level folders must point
// down the layer table below, foundation/ imports no other folder, and the folder graph has
// no circle. Every import counts: type-only ones, re-exports, dynamic import() and
// `typeof import()` types. Also refuses two modules of one folder whose names differ only by
// letter case. Prints the folder-to-folder import counts.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';

// Lowest first. A folder may import only folders listed before it. Folders of subsystems
// still to come are listed so that their place is decided before their code lands. Where a
// lower folder needs something of a higher one, the shell passes it in:
// - the tag cascade (tags/) also renames and deletes tags in recurring items: recurring/ hands
//   its rule for the stored items to the cascade through the shell (the ledger state's
//   `retagStoredRecords`);
// - deleting a goal's entry in the history (ledger/) recomputes the goals: today the ledger does
//   it on the stored goals; once goals/ lands it hands its recomputation in through the shell;
// - the entry form (ledger/) shows a transfer button (budgets/) and "Dodaj do celu" (goals/):
//   the shell passes them in, as it passes the statistics into the dashboard;
// - the settings page (settings/) holds sections of backup/ ("Dane i kopie"), report/
//   ("Raporty PDF") and updates/ ("Aktualizacje"): settings/ lies above all three.
// updates/ lies low because the sidebar, the settings page and the backups read its version;
// report/ reads statistics/ and taxes/; backup/ may use the rules of goals/ and recurring/
// when it restores their lists.
export const LAYERS = [
  'foundation',
  'tags',
  'ledger',
  'taxes',
  'statistics',
  'updates',
  'budgets',
  'goals',
  'recurring',
  'report',
  'backup',
  'settings',
  'shell',
];

const here = dirname(fileURLToPath(import.meta.url));
const srcRoot = resolve(process.argv[2] ?? join(here, '..', 'src'));
const SOURCE = /\.(ts|tsx|mts|cts|js|jsx|mjs)$/;

function sourceFiles(dir) {
  const files = [];
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) files.push(...sourceFiles(path));
    else if (SOURCE.test(name) && !name.endsWith('.d.ts')) files.push(path);
  }
  return files;
}

/** The top-level folder of a path under src/, or null for a file directly in src/. */
function folderOf(path) {
  const parts = relative(srcRoot, path).split(sep);
  return parts.length > 1 ? parts[0] : null;
}

/** Every module a file names: static, type-only, re-exports, import() and typeof import(). */
function importedPaths(file) {
  const text = readFileSync(file, 'utf8');
  const info = ts.preProcessFile(text, true, true);
  const names = info.importedFiles.map((f) => f.fileName);
  // preProcessFile skips import types (`typeof import('x')`); find them in the syntax tree.
  const kind = file.endsWith('x') ? ts.ScriptKind.TSX : ts.ScriptKind.TS;
  const source = ts.createSourceFile(file, text, ts.ScriptTarget.Latest, false, kind);
  const visit = (node) => {
    if (ts.isImportTypeNode(node) && ts.isLiteralTypeNode(node.argument) && ts.isStringLiteral(node.argument.literal)) {
      names.push(node.argument.literal.text);
    }
    ts.forEachChild(node, visit);
  };
  visit(source);
  return names;
}

const counts = new Map(); // "from -> to" → number of imports
const problems = [];
const folders = new Set();
for (const file of sourceFiles(srcRoot)) {
  const from = folderOf(file);
  if (from) folders.add(from);
  for (const name of importedPaths(file)) {
    if (!name.startsWith('.')) continue;
    const target = resolve(dirname(file), name);
    if (!target.startsWith(srcRoot + sep)) continue;
    const to = folderOf(target);
    if (!from || !to || from === to) continue;
    const key = `${from} -> ${to}`;
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
}

for (const folder of folders) {
  if (!LAYERS.includes(folder)) problems.push(`folder ${folder}/ has no place in the layer table`);
}

// Module names of one folder that differ only by letter case.
function caseClashes(dir) {
  const seen = new Map();
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) {
      caseClashes(path);
      continue;
    }
    if (!SOURCE.test(name)) continue;
    const module = name.replace(SOURCE, '');
    const key = module.toLowerCase();
    const other = seen.get(key);
    if (other !== undefined && other !== module) {
      problems.push(`${relative(srcRoot, dir) || '.'}/: ${other} and ${module} differ only by letter case`);
    }
    seen.set(key, module);
  }
}
caseClashes(srcRoot);

// Circles in the folder graph, found by depth-first search.
const edges = new Map();
for (const key of counts.keys()) {
  const [from, to] = key.split(' -> ');
  if (!edges.has(from)) edges.set(from, []);
  edges.get(from).push(to);
}
const state = new Map(); // 1 = on the path, 2 = done
const path = [];
const circles = [];
function walk(node) {
  state.set(node, 1);
  path.push(node);
  for (const next of edges.get(node) ?? []) {
    if (state.get(next) === 1) circles.push([...path.slice(path.indexOf(next)), next].join(' -> '));
    else if (!state.has(next)) walk(next);
  }
  path.pop();
  state.set(node, 2);
}
for (const node of [...edges.keys()].sort()) if (!state.has(node)) walk(node);
for (const circle of circles) problems.push(`circle: ${circle}`);

for (const [key, n] of counts) {
  const [from, to] = key.split(' -> ');
  if (from === 'foundation') problems.push(`foundation/ imports ${to}/ (${n}×): foundation imports no other folder`);
  else if (LAYERS.includes(from) && LAYERS.includes(to) && LAYERS.indexOf(to) > LAYERS.indexOf(from)) {
    problems.push(`${from}/ imports ${to}/ (${n}×), which lies above it`);
  }
}

console.log('Folder-to-folder imports:');
const rank = (f) => (LAYERS.includes(f) ? LAYERS.indexOf(f) : LAYERS.length);
const sorted = [...counts].sort(([a], [b]) => {
  const [af, at] = a.split(' -> ');
  const [bf, bt] = b.split(' -> ');
  return rank(bf) - rank(af) || rank(bt) - rank(at);
});
for (const [key, n] of sorted) console.log(`  ${key.padEnd(28)} ${n}`);
if (problems.length > 0) {
  console.error('Folder layers broken:');
  for (const problem of problems) console.error(`  ${problem}`);
  process.exit(1);
}
console.log('Folder layers: every import points down.');
