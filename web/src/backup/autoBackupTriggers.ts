// When restore points are asked for without the user asking: the startup, daily and monthly
// checks, the on-change point 60 s after the last change, and the immediate on-change point
// after older categories, goals or saved descriptions were replaced. Automatic attempts never
// run inside the user's action: they wait until it has been drawn.
import { afterPaint } from '../foundation/afterPaint';
import type { RestorePointEngine } from './restorePointEngine';

export const ON_CHANGE_DELAY_MS = 60_000;

export interface Lists {
  txs: readonly unknown[];
  taxTxs: readonly unknown[];
}

export interface TriggerDeps {
  engine: Pick<RestorePointEngine, 'createBackup' | 'loadBackupPrefs' | 'isStartupBackupDue' | 'isDailyBackupDue' | 'isMonthlyBackupDue'>;
  version: string;
  /** The active budget's stored entries and tax entries; null when they cannot be read. */
  readStoredLists(): Lists | null;
  /** Runs the function once the current action has been drawn; returns its cancellation. */
  afterPaint?(fn: () => void): () => void;
}

export interface AutoBackupTriggers {
  /** The startup, daily and monthly checks, with the lists the application holds; returns their cancellation. */
  scheduleChecks(lists: Lists): () => void;
  /** Restarts the 60-second on-change timer with the lists the application holds; returns its cancellation. */
  restartOnChangeTimer(lists: Lists): () => void;
  /** An on-change point of the stored lists, after a list other than the ledger's was replaced. */
  requestImmediateOnChange(): void;
  /**
   * An import, restore or clearing starts writing: cancels every pending request and makes none
   * until the application is mounted again (`dispose`) or the returned function is called (the
   * application stays mounted and takes the written lists).
   */
  suspend(): () => void;
  /** Cancels every pending request (the application is unmounted); a suspension ends with it. */
  dispose(): void;
}

export function createAutoBackupTriggers(deps: TriggerDeps): AutoBackupTriggers {
  const defer = deps.afterPaint ?? afterPaint;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let cancelChecks: (() => void) | undefined;
  let cancelImmediate: (() => void) | undefined;
  // While set, the mounted application's lists may belong to data that is being replaced.
  let suspension: object | null = null;

  const cancelPending = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
    cancelChecks?.();
    cancelImmediate?.();
    cancelChecks = cancelImmediate = undefined;
  };

  const request = (lists: Lists, kind: string) => {
    try {
      void deps.engine.createBackup(deps.version, lists.txs, lists.taxTxs, kind).catch(() => {});
    } catch {
      // a failed request is not retried; the next run that finds its kind due asks again
    }
  };

  const prefs = () => {
    try {
      return deps.engine.loadBackupPrefs();
    } catch {
      return null;
    }
  };

  const runChecks = (lists: Lists) => {
    try {
      const p = prefs();
      if (!p || !p.enabled) return;
      // made one after another without waiting: the engine keeps only the first of them
      if (p.startup && deps.engine.isStartupBackupDue(24)) request(lists, 'startup');
      if (p.daily && deps.engine.isDailyBackupDue()) request(lists, 'daily');
      if (p.monthly && deps.engine.isMonthlyBackupDue()) request(lists, 'monthly');
    } catch {
      // every failure of an automatic trigger is silent
    }
  };

  return {
    scheduleChecks(lists) {
      cancelChecks?.();
      cancelChecks = undefined;
      if (suspension) return () => {};
      const cancel = defer(() => {
        cancelChecks = undefined;
        runChecks(lists);
      });
      cancelChecks = cancel;
      return () => {
        cancel();
        if (cancelChecks === cancel) cancelChecks = undefined;
      };
    },
    restartOnChangeTimer(lists) {
      if (timer !== undefined) clearTimeout(timer);
      timer = undefined;
      if (suspension) return () => {};
      const p = prefs();
      if (!p || !p.enabled || !p.onchange) return () => {};
      const mine = setTimeout(() => {
        timer = undefined;
        request(lists, 'onchange');
      }, ON_CHANGE_DELAY_MS);
      timer = mine;
      return () => {
        clearTimeout(mine);
        if (timer === mine) timer = undefined;
      };
    },
    requestImmediateOnChange() {
      // several lists replaced in one pass make one point
      if (cancelImmediate || suspension) return;
      cancelImmediate = defer(() => {
        cancelImmediate = undefined;
        const p = prefs();
        if (!p || !p.enabled || !p.onchange) return;
        const lists = deps.readStoredLists();
        if (lists) request(lists, 'onchange');
      });
    },
    suspend() {
      cancelPending();
      const mine = {};
      suspension = mine;
      return () => {
        if (suspension === mine) suspension = null;
      };
    },
    dispose() {
      cancelPending();
      suspension = null;
    },
  };
}
