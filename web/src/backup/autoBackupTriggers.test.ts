import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createAutoBackupTriggers, ON_CHANGE_DELAY_MS, type Lists } from './autoBackupTriggers';
import { MemoryStore } from './rawStore';
import { macrotask, RestorePointEngine } from './restorePointEngine';

const P = 'kstv.backup.store.';

function setup(prefs?: object, stored: Record<string, string> = {}) {
  const store = new MemoryStore({
    'kstv.accounts': '[{"id":"default","name":"Moje konto","createdAt":"c"}]',
    'kstv.activeAccount': 'default',
    ...(prefs ? { 'kstv.backup.prefs': JSON.stringify(prefs) } : {}),
    ...stored,
  });
  const engine = new RestorePointEngine({
    store,
    now: () => new Date(),
    accounts: () => JSON.parse(store.get('kstv.accounts')!),
    activeAccountId: () => 'default',
    yieldToPage: macrotask,
  });
  const painted: Array<() => void> = [];
  const triggers = createAutoBackupTriggers({
    engine,
    version: '1.6.7',
    readStoredLists: () => {
      const txs = store.get('__kestavo_account__:default:kstv.txs');
      try {
        return { txs: txs ? JSON.parse(txs) : [], taxTxs: [] };
      } catch {
        return null;
      }
    },
    afterPaint: (fn) => {
      painted.push(fn);
      return () => painted.splice(painted.indexOf(fn), 1);
    },
  });
  const paint = async () => {
    for (const fn of painted.splice(0)) fn();
    await vi.advanceTimersByTimeAsync(1);
  };
  const kinds = () => store.keys().filter((k) => k.startsWith(P)).map((k) => k.split('.')[4]);
  return { store, engine, triggers, paint, kinds };
}

const lists = (id: number): Lists => ({ txs: [{ id }], taxTxs: [] });

beforeEach(() => {
  vi.useFakeTimers({ now: new Date('2026-03-10T12:00:00Z') });
});

afterEach(() => {
  vi.useRealTimers();
});

describe('automatic restore points', () => {
  it('at mount after a day without points: a startup point once drawn, an on-change point 60 s later', async () => {
    const t = setup();
    t.triggers.scheduleChecks(lists(1));
    t.triggers.restartOnChangeTimer(lists(1));
    expect(t.kinds()).toEqual([]); // nothing inside the action itself
    await t.paint();
    expect(t.kinds()).toEqual(['startup']);
    await vi.advanceTimersByTimeAsync(ON_CHANGE_DELAY_MS);
    expect(t.kinds()).toEqual(['startup', 'onchange']);
  });

  it('with all three kinds due, each check run makes only the first due kind', async () => {
    const t = setup({ daily: true, monthly: true });
    for (let run = 0; run < 3; run++) {
      t.triggers.scheduleChecks(lists(run));
      await t.paint();
      await vi.advanceTimersByTimeAsync(1000);
    }
    expect(t.kinds()).toEqual(['startup', 'daily', 'monthly']);
  });

  it('ten changes within 60 s of each other make one on-change point, 60 s after the last', async () => {
    const t = setup({ startup: false });
    for (let i = 0; i < 10; i++) {
      t.triggers.restartOnChangeTimer(lists(i));
      await vi.advanceTimersByTimeAsync(30_000);
    }
    expect(t.kinds()).toEqual([]);
    await vi.advanceTimersByTimeAsync(30_000);
    const keys = t.store.keys().filter((k) => k.startsWith(P));
    expect(keys).toHaveLength(1);
    expect(JSON.parse(t.store.get(keys[0])!).txs).toEqual([{ id: 9 }]);
  });

  it('switching off leaves a started timer running; the next change cancels it; unmounting cancels too', async () => {
    const t = setup();
    t.triggers.restartOnChangeTimer(lists(1));
    t.engine.saveBackupPrefs({ enabled: false });
    await vi.advanceTimersByTimeAsync(ON_CHANGE_DELAY_MS);
    expect(t.kinds()).toEqual(['onchange']);
    t.triggers.restartOnChangeTimer(lists(2));
    t.engine.saveBackupPrefs({ enabled: true });
    await vi.advanceTimersByTimeAsync(ON_CHANGE_DELAY_MS);
    expect(t.kinds()).toEqual(['onchange']);
    t.triggers.restartOnChangeTimer(lists(3));
    t.triggers.dispose();
    await vi.advanceTimersByTimeAsync(ON_CHANGE_DELAY_MS * 2);
    expect(t.kinds()).toEqual(['onchange']);
  });

  it('immediate on-change: one point for several lists replaced in one pass, none when the stored lists cannot be read', async () => {
    const t = setup({ startup: false }, { '__kestavo_account__:default:kstv.txs': '[{"id":5}]' });
    t.triggers.requestImmediateOnChange();
    t.triggers.requestImmediateOnChange();
    await t.paint();
    expect(t.kinds()).toEqual(['onchange']);
    await vi.advanceTimersByTimeAsync(2000);
    t.store.set('__kestavo_account__:default:kstv.txs', '[broken');
    t.triggers.requestImmediateOnChange();
    await t.paint();
    expect(t.kinds()).toEqual(['onchange']);
  });
});
