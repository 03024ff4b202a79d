// The automatic restore points of one mounted application: the checks and the on-change timer
// follow the ledger's lists; older categories, goals and saved descriptions replaced by another
// part ask for an on-change point of the stored lists.
import { useEffect, useRef, useState } from 'react';
import { onAppEvent } from '../foundation/events';
import { APP_VERSION } from '../updates/version';
import { createAutoBackupTriggers, type AutoBackupTriggers } from './autoBackupTriggers';
import { readActiveStoredLists, restorePoints } from './backupService';

export function useAutoBackupTriggers(): AutoBackupTriggers {
  const [triggers] = useState(() =>
    createAutoBackupTriggers({ engine: restorePoints, version: APP_VERSION, readStoredLists: readActiveStoredLists }),
  );
  useEffect(() => () => triggers.dispose(), [triggers]);
  return triggers;
}

/** The checks, run after mount and after every change of the lists. */
export function runRestorePointChecks(triggers: AutoBackupTriggers, txs: readonly unknown[], taxTxs: readonly unknown[]): void {
  triggers.scheduleChecks({ txs, taxTxs });
}

/** The on-change timer, restarted after mount and after every change of the lists. */
export function scheduleOnChangeRestorePoint(triggers: AutoBackupTriggers, txs: readonly unknown[], taxTxs: readonly unknown[]): void {
  triggers.restartOnChangeTimer({ txs, taxTxs });
}

/** Saved descriptions replaced elsewhere ask for an on-change point of the stored lists. */
export function useOnChangeAfterDescriptionSync(triggers: AutoBackupTriggers): void {
  const ref = useRef(triggers);
  ref.current = triggers;
  useEffect(
    () =>
      onAppEvent('desc_presets_sync', (list) => {
        if (Array.isArray(list)) ref.current.requestImmediateOnChange();
      }),
    [],
  );
}
