// The data operations on a store in memory with a real restore-point engine, for tests.
import { isGlobalKey } from '../foundation/storageKeys';
import type { Tag } from '../foundation/records';
import type { AppEvent, DataDeps, LedgerHandle } from './dataOperations';
import { MemoryStore } from './rawStore';
import { RestorePointEngine } from './restorePointEngine';

export const ACCOUNT_PREFIX = '__kestavo_account__:';
export const POINT_PREFIX = 'kstv.backup.store.';
export const DEFAULT_ACCOUNT = { id: 'default', name: 'Moje konto', createdAt: 'c' };

export function dataOperationsSetup(initial: Record<string, string> = {}, answers: boolean[] = []) {
  const store = new MemoryStore({
    'kstv.accounts': JSON.stringify([DEFAULT_ACCOUNT]),
    'kstv.activeAccount': 'default',
    ...initial,
  });
  const activeAccountId = () => store.get('kstv.activeAccount') || 'default';
  const accounts = () => JSON.parse(store.get('kstv.accounts')!);
  const now = () => new Date('2026-02-20T10:00:00Z');
  const engine = new RestorePointEngine({ store, now, accounts, activeAccountId, yieldToPage: () => Promise.resolve() });
  const alerts: string[] = [];
  const questions: string[] = [];
  const events: AppEvent[] = [];
  const handed: Record<string, unknown> = {};
  const deps: DataDeps = {
    engine,
    store,
    isGlobalKey,
    accounts,
    activeAccountId,
    alert: async (text) => {
      alerts.push(text);
    },
    confirm: async (text) => {
      questions.push(text);
      return answers.shift() ?? true;
    },
    emit: (event) => events.push(event),
    now,
    todayIso: () => '2026-02-20',
    recurring: { catchUp: (items) => ({ items, booked: [] }), rollForward: (items) => items },
    version: '1.6.7',
  };
  const ledger: LedgerHandle = {
    txs: [],
    taxTxs: [],
    tags: [] as Tag[],
    setTxs: (l) => (handed.txs = l),
    setTaxTxs: (l) => (handed.taxTxs = l),
    setTags: (l) => (handed.tags = l),
    setGoals: (l) => (handed.goals = l),
  };
  const points = () => store.keys().filter((k) => k.startsWith(POINT_PREFIX));
  return { store, engine, deps, ledger, alerts, questions, events, handed, points };
}
