// Writes refused by the start-up migration do not stop the program; the user is told once.
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
vi.mock('react-chartjs-2', () => import('../foundation/chartDoubles'));

const pending = vi.hoisted(() => ({ failures: [] as Array<{ key: string; target: string; error: unknown }> }));

vi.mock('../foundation/storage', async (importOriginal) => ({
  ...(await importOriginal<Record<string, unknown>>()),
  takeStartupStorageFailures: () => pending.failures.splice(0),
}));

import { emitAppEvent } from '../foundation/events';
import { AccountScopedRoot } from './AccountScopedRoot';
import { reportStartupStorageFailures } from './startupReport';

const REFUSED = {
  key: 'kstv.txs',
  target: '__kestavo_account__:default:kstv.txs',
  error: new DOMException('The quota has been exceeded.', 'QuotaExceededError'),
};

beforeEach(() => {
  localStorage.clear();
  pending.failures = [];
});

afterEach(() => {
  cleanup();
  window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }));
  delete (window as { appAlert?: unknown }).appAlert;
});

describe('refused start-up writes', () => {
  it('are told in a message once the application has mounted, and only once', () => {
    pending.failures = [REFUSED];
    render(<AccountScopedRoot />);
    expect(screen.getByText(/odmówiła zapisu/).textContent).toContain('kstv.txs');
    expect(document.querySelector('.app-shell')).not.toBeNull();

    act(() => screen.getByRole('button', { name: 'OK' }).click());
    act(() => emitAppEvent('account_bundle_imported'));
    expect(screen.queryByText(/odmówiła zapisu/)).toBeNull();
  });

  it('show nothing when every write went through', () => {
    render(<AccountScopedRoot />);
    expect(screen.queryByText(/odmówiła zapisu/)).toBeNull();
  });

  it('fall back to the error overlay when no dialog can be shown', () => {
    pending.failures = [REFUSED];
    reportStartupStorageFailures();
    const overlay = document.querySelector('.error-overlay');
    expect(overlay?.textContent).toContain('odmówiła zapisu');
  });
});
