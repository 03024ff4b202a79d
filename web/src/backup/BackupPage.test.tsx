import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { BackupManagerPage, deletedCopiesMessage, savedCopiesLine, sizeText } from './BackupPage';
import { MemoryStore } from './rawStore';
import { RestorePointEngine } from './restorePointEngine';

const P = 'kstv.backup.store.';

function setup(points: Record<string, string> = {}, quotaBytes = Number.POSITIVE_INFINITY) {
  const store = new MemoryStore(
    { 'kstv.accounts': '[{"id":"default","name":"Moje konto","createdAt":"c"}]', 'kstv.activeAccount': 'default', ...points },
    quotaBytes,
  );
  const engine = new RestorePointEngine({
    store,
    now: () => new Date('2026-12-14T19:48:10Z'),
    accounts: () => JSON.parse(store.get('kstv.accounts')!),
    activeAccountId: () => 'default',
    yieldToPage: () => Promise.resolve(),
  });
  const applied: Array<[unknown, string]> = [];
  const view = render(
    <BackupManagerPage
      version="1.6.7"
      txs={[]}
      taxTxs={[]}
      engine={engine}
      onApplyPayload={async (doc, key) => {
        applied.push([doc, key]);
      }}
    />,
  );
  return { store, engine, applied, view };
}

const points = (n: number) =>
  Object.fromEntries(Array.from({ length: n }, (_, i) => [`${P}2026010100000${i}.daily.account-default`, '{"txs":[],"taxTxs":[]}']));

beforeEach(() => localStorage.clear());
afterEach(() => cleanup());

const flush = () => act(async () => {});

describe('texts of the backup page', () => {
  it.each([
    [1, 'Usunięto 1 kopię.'],
    [3, 'Usunięto 3 kopie.'],
    [5, 'Usunięto 5 kopi.'],
    [22, 'Usunięto 22 kopi.'],
  ])('%i deleted → %s', (n, text) => {
    expect(deletedCopiesMessage(n)).toBe(text);
  });

  it('counts and sizes', () => {
    expect([savedCopiesLine(0), savedCopiesLine(1), savedCopiesLine(3)]).toEqual(['Nie ma jeszcze żadnych kopii.', '1 zapis. kopia', '3 zapis. kopii']);
    expect([sizeText(2150), sizeText(51200)]).toEqual(['2.1 KB', '50.0 KB']);
  });
});

describe('backup manager', () => {
  it('deletes a selection after the question and reports the count', async () => {
    const t = setup(points(3));
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Zaznacz wszystko' }));
    fireEvent.click(screen.getByRole('button', { name: 'Usuń (3)' }));
    fireEvent.click(within(screen.getByRole('dialog', { name: 'Usunąć kopię?' })).getByRole('button', { name: 'Usuń' }));
    await flush();
    expect(t.store.keys().filter((k) => k.startsWith(P))).toEqual([]);
    expect(screen.getByRole('status').textContent).toContain('Usunięto 3 kopie.');
    expect(screen.getByText('Brak kopii zapasowych')).toBeTruthy();
  });

  it('without confirmation, the trash button of a third row deletes only that row', async () => {
    localStorage.setItem('kstv.confirmDelete', 'false');
    const t = setup(points(3));
    await flush();
    const names = t.store.keys().filter((k) => k.startsWith(P));
    fireEvent.click(screen.getByLabelText('Zaznacz kopię kstv-auto-20260101000000-daily-account-default.json'));
    fireEvent.click(screen.getByLabelText('Zaznacz kopię kstv-auto-20260101000001-daily-account-default.json'));
    fireEvent.click(screen.getByLabelText('Usuń kopię kstv-auto-20260101000002-daily-account-default.json'));
    await flush();
    expect(t.store.keys().filter((k) => k.startsWith(P))).toEqual(names.slice(0, 2));
  });

  it('restores after the question, handing over the document and its key', async () => {
    const t = setup(points(1));
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Przywróć' }));
    fireEvent.click(within(screen.getByRole('dialog', { name: 'Przywrócić kopię?' })).getByRole('button', { name: 'Przywróć' }));
    await flush();
    expect(t.applied).toEqual([[{ txs: [], taxTxs: [] }, `${P}20260101000000.daily.account-default`]]);
    expect(screen.getByRole('status').textContent).toContain('Przywrócono dane.');
  });

  it('a manual point the storage refuses shows the failure and no new row', async () => {
    const t = setup({}, 2000);
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Utwórz kopię teraz' }));
    await flush();
    expect(screen.getByRole('status').textContent).toContain('Nie udało się utworzyć kopii.');
    expect(screen.getByText('Brak kopii zapasowych')).toBeTruthy();
    expect(t.store.keys().filter((k) => k.startsWith(P))).toEqual([]);
  });

  it('shows a long list a screenful first and every row right after', async () => {
    const many = Object.fromEntries(
      Array.from({ length: 40 }, (_, i) => [`${P}202601010000${String(i).padStart(2, '0')}.daily.account-default`, '{}']),
    );
    setup(many);
    await flush();
    expect(document.querySelectorAll('.backup-table tbody .backup-name').length).toBeGreaterThan(0);
    await act(async () => new Promise((r) => setTimeout(r, 5)));
    expect(document.querySelectorAll('.backup-table tbody .backup-name')).toHaveLength(40);
    expect(screen.getByText('40 zapis. kopii')).toBeTruthy();
  });

  it('cancelling the settings discards their changes; the switch stores only its own field', async () => {
    const t = setup();
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Ustawienia' }));
    fireEvent.click(screen.getByLabelText('Dzienny snapshot'));
    fireEvent.click(screen.getByRole('button', { name: 'Anuluj' }));
    fireEvent.click(screen.getByLabelText('Włączone'));
    expect(JSON.parse(t.store.get('kstv.backup.prefs')!)).toMatchObject({ daily: false, enabled: false });
    expect(screen.getByRole('status').textContent).toContain('Automatyczne kopie – wyłączone.');
  });

  it('its question starts on "Anuluj" and its settings on the first box; the page behind is inert meanwhile', async () => {
    setup(points(1));
    await flush();
    const trash = screen.getByLabelText('Usuń kopię kstv-auto-20260101000000-daily-account-default.json');
    trash.focus();
    fireEvent.click(trash);
    const question = screen.getByRole('dialog', { name: 'Usunąć kopię?' });
    expect(document.activeElement).toBe(within(question).getByRole('button', { name: 'Anuluj' }));
    expect(trash.closest('[inert]')).not.toBeNull();
    fireEvent.click(document.activeElement!);
    // The focus and the page come back once the change that closed the question is over.
    await Promise.resolve();
    expect(document.activeElement).toBe(trash);
    expect(trash.closest('[inert]')).toBeNull();

    const settingsButton = screen.getByRole('button', { name: 'Ustawienia' });
    settingsButton.focus();
    fireEvent.click(settingsButton);
    expect(document.activeElement).toBe(screen.getByLabelText('Backup przy starcie (max raz na 24h)'));
    fireEvent.click(within(screen.getByRole('dialog', { name: 'Ustawienia kopii' })).getByRole('button', { name: 'Anuluj' }));
    await Promise.resolve();
    expect(document.activeElement).toBe(settingsButton);
  });
});

describe('an automatic restore point that found no room', () => {
  const line = 'Ostatnia kopia automatyczna nie zmieściła się w pamięci aplikacji. Wyeksportuj dane do pliku JSON.';
  const big = [{ desc: 'x'.repeat(20_000) }];

  it.each(['startup', 'onchange', 'daily', 'monthly', 'preclear', 'preimport'])(
    'a refused %s point shows the line under the automatic row until a point is made',
    async (kind) => {
      const t = setup({}, 200_000); // no room for a point beside the room kept free
      await flush();
      expect(screen.queryByText(line)).toBeNull();
      await act(async () => void (await t.engine.createBackup('1.6.7', big, [], kind)));
      const row = screen.getByText('Automatyczne kopie').closest('.settings-row') as HTMLElement;
      expect(within(row).getByText(line)).toBeTruthy();
      expect(screen.queryByRole('dialog')).toBeNull();
      expect(screen.queryByRole('status')).toBeNull();

      // a manual point made once there is room clears it
      t.store.quotaBytes = Number.POSITIVE_INFINITY;
      fireEvent.click(screen.getByRole('button', { name: 'Utwórz kopię teraz' }));
      await flush();
      expect(screen.queryByText(line)).toBeNull();
    },
  );

  it('a refused manual point does not set it; a later automatic point clears it', async () => {
    const t = setup({}, 200_000);
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Utwórz kopię teraz' }));
    await flush();
    expect(screen.getByRole('status').textContent).toContain('Nie udało się utworzyć kopii.');
    expect(screen.queryByText(line)).toBeNull();
    // (the refusal pauses the timed kinds; the pre-clear point still tries)
    await act(async () => void (await t.engine.createBackup('1.6.7', big, [], 'preclear')));
    expect(screen.getByText(line)).toBeTruthy();
    t.store.quotaBytes = Number.POSITIVE_INFINITY;
    await act(async () => void (await t.engine.createBackup('1.6.7', [], [], 'preimport')));
    expect(screen.queryByText(line)).toBeNull();
  });

  it('is kept in memory only: a new run over the same storage starts without it', async () => {
    const t = setup({}, 200_000);
    await flush();
    const before = t.store.snapshot();
    await act(async () => void (await t.engine.createBackup('1.6.7', big, [], 'startup')));
    expect(screen.getByText(line)).toBeTruthy();
    expect(t.store.snapshot()).toEqual(before);
    cleanup();
    const again = new RestorePointEngine({ store: t.store, now: () => new Date(), accounts: () => [], activeAccountId: () => 'default', yieldToPage: () => Promise.resolve() });
    render(<BackupManagerPage version="1.6.7" txs={[]} taxTxs={[]} engine={again} onApplyPayload={async () => {}} />);
    await flush();
    expect(screen.queryByText(line)).toBeNull();
  });
});
