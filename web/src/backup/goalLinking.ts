// Linking imported entries to savings goals by their descriptions. Goal contributions are
// described "Cel: " + the goal's name (with " (wypłata)" for a withdrawal); only such
// descriptions may match a goal whose name they contain or are contained in. Any other
// description links only when it is the goal's name itself.
import { readStoredNumber } from '../foundation/storedNumber';

/** Accents, white space runs and letter case do not tell two names apart. */
export function matchKey(value: string): string {
  if (value === '') return '';
  let t = value;
  try {
    t = t.normalize('NFD').replace(/\p{Diacritic}/gu, '');
  } catch {
    // without Unicode decomposition only white space, case and trim count
  }
  return t.replace(/\s+/g, ' ').toLowerCase().trim();
}

/** "Cel", a separator (":", "-", "–" or white space) and the goal's name. */
const GOAL_PREFIX = /^\s*cel\s*[:\-–\s]\s*(\S[\s\S]*)$/i;
/** "Dom (wypłata)" → "dom": cut at the first "(" with something before the final ")". */
function withoutTrailingParenthesis(key: string): string {
  if (!key.endsWith(')')) return key;
  const last = key.length - 1;
  for (let i = 0; i < last - 1; i++) if (key[i] === '(') return key.slice(0, i).trim();
  return key;
}

export interface GoalCandidate {
  key: string;
  /** Whether the description is a goal contribution, which may match by containment. */
  contribution: boolean;
}

export function goalCandidate(description: string): GoalCandidate | null {
  const desc = description.trim();
  if (desc === '') return null;
  const m = GOAL_PREFIX.exec(desc);
  const restKey = m ? matchKey(m[1]) : '';
  const contribution = restKey !== '';
  const key = withoutTrailingParenthesis(contribution ? restKey : matchKey(desc));
  return key === '' ? null : { key, contribution };
}

export interface GoalLike {
  id?: unknown;
  name?: unknown;
}

/** Goal keys in first-seen order, each with the id of the last goal of that key. */
export function goalIndex(goals: readonly unknown[]): Map<string, number> {
  const index = new Map<string, number>();
  for (const goal of goals) {
    if (typeof goal !== 'object' || goal === null) continue;
    const { id, name } = goal as GoalLike;
    const key = matchKey(typeof name === 'string' ? name : '');
    const n = readStoredNumber(id);
    if (key === '' || !Number.isFinite(n) || n === 0) continue;
    index.set(key, n);
  }
  return index;
}

export function findGoalFor(description: string, index: ReadonlyMap<string, number>): number | undefined {
  const candidate = goalCandidate(description);
  if (!candidate) return undefined;
  const exact = index.get(candidate.key);
  if (exact !== undefined) return exact;
  if (!candidate.contribution) return undefined;
  for (const [key, id] of index) {
    if (key.includes(candidate.key) || candidate.key.includes(key)) return id;
  }
  return undefined;
}

/** Entries without a goal link get the goal their description names; others stay as they are. */
export function linkEntriesToGoals<E extends { desc?: unknown; linkedGoalId?: number }>(
  entries: readonly E[],
  goals: readonly unknown[],
): E[] {
  const index = goalIndex(goals);
  if (index.size === 0) return [...entries];
  return entries.map((entry) => {
    if (entry.linkedGoalId !== undefined) return entry;
    const goalId = findGoalFor(typeof entry.desc === 'string' ? entry.desc : '', index);
    return goalId === undefined ? entry : { ...entry, linkedGoalId: goalId };
  });
}
