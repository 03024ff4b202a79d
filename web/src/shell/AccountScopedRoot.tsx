import { useCallback, useEffect, useState } from 'react';
import { onAppEvent } from '../foundation/events';
import { getActiveAccountId } from '../foundation/storage';
import { switchAccount } from '../budgets/accounts';
import { AppShell } from './AppShell';

/** The identity under which the application is mounted; a new one rebuilds it from scratch. */
export function appShellIdentity(activeAccountId: string, rebuildCounter: number): string {
  return `${activeAccountId}:${rebuildCounter}`;
}

export function AccountScopedRoot() {
  const [activeAccountId, setActiveAccountId] = useState(getActiveAccountId);
  const [disableEntryAnimation, setDisableEntryAnimation] = useState(false);
  const [rebuildCounter, setRebuildCounter] = useState(0);
  // Kept here so it survives rebuilds; never stored, so every page load starts collapsed.
  const [sidebarExpanded, setSidebarExpanded] = useState(false);

  useEffect(
    () =>
      onAppEvent('account_bundle_imported', () => {
        setActiveAccountId(getActiveAccountId());
        setRebuildCounter((counter) => counter + 1);
      }),
    [],
  );

  const onSwitchAccount = useCallback(
    (id: string) => {
      if (id === activeAccountId) return;
      if (!switchAccount(id).ok) return;
      setDisableEntryAnimation(true);
      setActiveAccountId(id);
    },
    [activeAccountId],
  );

  return (
    <AppShell
      key={appShellIdentity(activeAccountId, rebuildCounter)}
      activeAccountId={activeAccountId}
      onSwitchAccount={onSwitchAccount}
      disableEntryAnimation={disableEntryAnimation}
      sidebarExpanded={sidebarExpanded}
      setSidebarExpanded={setSidebarExpanded}
    />
  );
}
