// The backup view: automatic restore points on or off and by kind, a restore point by hand, and
// the list of every budget's restore points with restore and deletion.
import { Trash2 } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from 'react';
import type { Tag } from '../foundation/records';
import { useModalFocus } from '../foundation/useModalFocus';
import type { BackupSettings } from './backupPrefs';
import { applyBackupPayload, type DataDeps, type LedgerHandle } from './dataOperations';
import type { RestorePointEngine } from './restorePointEngine';
import type { BackupEntry } from './restorePointKeys';

const CONFIRM_DELETE_KEY = 'kstv.confirmDelete';
const NOTICE_MS = 2000;
/** Rows drawn at once when the list is shown; the rest follow in the next task. */
const FIRST_ROWS = 30;

export function ConfirmDialog(props: {
  open: boolean;
  title: string;
  message: string;
  confirmText?: string;
  cancelText?: string;
  onConfirm: () => void;
  onCancel: () => void;
}) {
  const layerRef = useRef<HTMLDivElement>(null);
  const cancelRef = useRef<HTMLButtonElement>(null);
  // "Anuluj" first, so that a held or repeated Enter never confirms by itself.
  useModalFocus(layerRef, { open: props.open, initialFocus: () => cancelRef.current });
  if (!props.open) return null;
  return (
    <div ref={layerRef} className="fixed inset-0 z-50">
      <div className="absolute inset-0 bg-black/50" onClick={props.onCancel} />
      <div className="absolute inset-0 flex items-center justify-center p-4 pointer-events-none">
        <div className="card p-4 w-full max-w-md shadow-xl pointer-events-auto" role="dialog" aria-label={props.title}>
          <div className="text-lg font-bold mb-2">{props.title}</div>
          <div className="opacity-80 mb-4">{props.message}</div>
          <div className="flex justify-end gap-2">
            <button ref={cancelRef} type="button" className="btn btn-ghost" onClick={props.onCancel}>
              {props.cancelText ?? 'Anuluj'}
            </button>
            <button type="button" className="btn bg-green-600 hover:bg-green-700" onClick={props.onConfirm}>
              {props.confirmText ?? 'OK'}
            </button>
          </div>
        </div>
      </div>
    </div>
  );
}

export type ToastTone = 'info' | 'success' | 'error';

const TONE_BORDER: Record<ToastTone, string> = { success: 'border-green-600', error: 'border-red-600', info: 'border-white/20' };
const TONE_HEADING: Record<ToastTone, string> = { success: 'Sukces', error: 'Błąd', info: 'Info' };

export function Toast(props: { open: boolean; tone?: ToastTone; message: string; serial?: number; onClose: () => void }) {
  const tone = props.tone ?? 'info';
  const onClose = useRef(props.onClose);
  onClose.current = props.onClose;
  useEffect(() => {
    if (!props.open) return;
    const timer = setTimeout(() => onClose.current(), NOTICE_MS);
    return () => clearTimeout(timer);
  }, [props.open, props.message, props.serial]);
  if (!props.open) return null;
  return (
    <div className="fixed bottom-4 right-4 z-50" role="status">
      <div className={`card p-3 min-w-[260px] border ${TONE_BORDER[tone]}`}>
        <strong>{TONE_HEADING[tone]}</strong> <span className="opacity-80">{props.message}</span>
      </div>
    </div>
  );
}

/** "kopię" for 1, "kopie" for 2–4, "kopi" from 5 on. */
export function deletedCopiesMessage(n: number): string {
  const ending = n === 1 ? 'ę' : n >= 2 && n <= 4 ? 'e' : '';
  return `Usunięto ${n} kopi${ending}.`;
}

export function savedCopiesLine(n: number): string {
  return n === 0 ? 'Nie ma jeszcze żadnych kopii.' : `${n} zapis. ${n === 1 ? 'kopia' : 'kopii'}`;
}

// One formatter for every row: date and time in the platform's default form, local time zone.
// Making one per row (as a date's own locale text does) costs more than the rest of the row.
const ROW_DATE_FORMAT = new Intl.DateTimeFormat(undefined, {
  year: 'numeric',
  month: 'numeric',
  day: 'numeric',
  hour: 'numeric',
  minute: 'numeric',
  second: 'numeric',
});

export function rowDateText(iso: string): string {
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? iso : ROW_DATE_FORMAT.format(date);
}

export function sizeText(size: number): string {
  return `${(size / 1024).toFixed(1)} KB`;
}

function asksBeforeDeleting(): boolean {
  try {
    return window.localStorage.getItem(CONFIRM_DELETE_KEY) !== 'false';
  } catch {
    return true;
  }
}

type Pending = { action: 'delete'; entry: BackupEntry } | { action: 'deleteSelection' } | { action: 'restore'; entry: BackupEntry };

interface Notice {
  open: boolean;
  tone: ToastTone;
  message: string;
  serial: number;
}

const SETTING_LABELS: ReadonlyArray<[keyof BackupSettings, string]> = [
  ['startup', 'Backup przy starcie (max raz na 24h)'],
  ['onchange', 'Backup po zmianach (z opóźnieniem)'],
  ['preimport', 'Backup przed importem'],
  ['preclear', 'Backup przed wyczyszczeniem danych'],
  ['daily', 'Dzienny snapshot'],
  ['monthly', 'Miesięczny snapshot'],
];

export interface BackupManagerPageProps {
  version: string;
  txs: readonly unknown[];
  taxTxs: readonly unknown[];
  onApplyPayload: (document: unknown, pointKey: string) => Promise<void>;
  engine: RestorePointEngine;
}

/** Under the automatic row while the last automatic restore point of this run found no room. */
export const AUTOMATIC_POINT_NO_ROOM_LINE = 'Ostatnia kopia automatyczna nie zmieściła się w pamięci aplikacji. Wyeksportuj dane do pliku JSON.';

export function BackupManagerPage({ version, txs, taxTxs, onApplyPayload, engine }: BackupManagerPageProps) {
  const automaticMissedRoom = useSyncExternalStore(
    useCallback((listener: () => void) => engine.subscribeRoomMark(listener), [engine]),
    () => engine.lastAutomaticPointMissedRoom(),
  );
  const [busy, setBusy] = useState(false);
  const [list, setList] = useState<BackupEntry[]>([]);
  const [error, setError] = useState<string | null>(null);
  const [pending, setPending] = useState<Pending | null>(null);
  const [notice, setNotice] = useState<Notice>({ open: false, tone: 'info', message: '', serial: 0 });
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [shownSettings, setShownSettings] = useState<BackupSettings>(() => engine.loadBackupPrefs());
  const [selection, setSelection] = useState<string[]>([]);
  // A long list is shown a screenful first: laying out every row at once kept the page from
  // appearing for a noticeable moment.
  const [rowLimit, setRowLimit] = useState(FIRST_ROWS);
  const busyRef = useRef(false);
  const settingsRef = useRef<HTMLDivElement>(null);
  useModalFocus(settingsRef, { open: settingsOpen });

  useEffect(() => {
    if (rowLimit >= list.length) return;
    const timer = setTimeout(() => setRowLimit(list.length), 0);
    return () => clearTimeout(timer);
  }, [rowLimit, list.length]);

  const notify = useCallback((tone: ToastTone, message: string) => {
    setNotice((n) => ({ open: true, tone, message, serial: n.serial + 1 }));
  }, []);

  const refresh = useCallback(async () => {
    setError(null);
    try {
      const next = await engine.listBackups();
      setList(next);
      setSelection([]);
    } catch (e) {
      setError(e instanceof Error ? e.message : String(e));
    }
  }, [engine]);

  useEffect(() => {
    void refresh();
  }, [refresh]);

  const setBusyFlag = (on: boolean) => {
    busyRef.current = on;
    setBusy(on);
  };

  const toggleAutomatic = (enabled: boolean) => {
    const next = { ...shownSettings, enabled };
    setShownSettings(next);
    engine.saveBackupPrefs(next);
    notify('success', enabled ? 'Automatyczne kopie – włączone.' : 'Automatyczne kopie – wyłączone.');
  };

  const createManual = async () => {
    if (busyRef.current) return;
    setBusyFlag(true);
    try {
      let key: string;
      try {
        key = await engine.createBackup(version, txs, taxTxs, 'manual');
      } catch {
        notify('error', 'Nie udało się utworzyć kopii.');
        return;
      }
      await refresh();
      if (key) notify('success', 'Utworzono kopię.');
      else notify('error', 'Nie udało się utworzyć kopii.');
    } finally {
      setBusyFlag(false);
    }
  };

  const deleteOne = async (entry: BackupEntry) => {
    if (engine.deleteBackup(entry)) {
      await refresh();
      notify('success', 'Usunięto kopię.');
    } else {
      notify('error', 'Nie udało się usunąć kopii.');
    }
  };

  const deleteSelection = async () => {
    setBusyFlag(true);
    try {
      let n = 0;
      for (const name of selection) {
        const entry = list.find((e) => e.name === name);
        if (entry && engine.deleteBackup(entry)) n += 1;
      }
      await refresh();
      if (n > 0) notify('success', deletedCopiesMessage(n));
      else notify('error', 'Nie udało się usunąć kopii.');
    } catch {
      notify('error', 'Błąd podczas usuwania kopii.');
    } finally {
      setBusyFlag(false);
    }
  };

  const restore = async (entry: BackupEntry) => {
    const ok = await engine.restoreBackup(entry, (doc) => onApplyPayload(doc, entry.key));
    if (ok) notify('success', 'Przywrócono dane.');
    else notify('error', 'Nie udało się przywrócić.');
  };

  const askDeleteOne = (entry: BackupEntry) => {
    if (!asksBeforeDeleting()) void deleteOne(entry);
    else setPending({ action: 'delete', entry });
  };

  const askDeleteSelection = () => {
    if (selection.length === 0) return;
    if (!asksBeforeDeleting()) void deleteSelection();
    else setPending({ action: 'deleteSelection' });
  };

  const confirmPending = () => {
    const p = pending;
    setPending(null);
    if (!p) return;
    if (p.action === 'delete') void deleteOne(p.entry);
    else if (p.action === 'deleteSelection') void deleteSelection();
    else void restore(p.entry);
  };

  const allSelected = list.length > 0 && list.every((e) => selection.includes(e.name));
  const toggleAll = () => setSelection(allSelected ? [] : list.map((e) => e.name));
  const toggleOne = (name: string) =>
    setSelection((s) => (s.includes(name) ? s.filter((x) => x !== name) : [...s, name]));

  const closeSettings = () => {
    setShownSettings(engine.loadBackupPrefs());
    setSettingsOpen(false);
  };

  return (
    <>
      <ConfirmDialog
        open={pending !== null}
        title={pending?.action === 'restore' ? 'Przywrócić kopię?' : 'Usunąć kopię?'}
        message={pending?.action === 'restore' ? 'Dane wszystkich kont zostaną zastąpione danymi z kopii.' : 'Tej operacji nie można cofnąć.'}
        confirmText={pending?.action === 'restore' ? 'Przywróć' : 'Usuń'}
        cancelText="Anuluj"
        onConfirm={confirmPending}
        onCancel={() => setPending(null)}
      />
      <Toast {...notice} onClose={() => setNotice((n) => ({ ...n, open: false }))} />
      {settingsOpen && (
        <div ref={settingsRef} className="fixed inset-0 z-50">
          <div className="absolute inset-0 bg-black/50" onClick={closeSettings} />
          <div className="absolute inset-0 flex items-center justify-center p-4 pointer-events-none">
            <div className="card p-4 w-full max-w-lg shadow-xl pointer-events-auto" role="dialog" aria-label="Ustawienia kopii">
              <div className="text-lg font-bold mb-3">Ustawienia kopii</div>
              <div className="flex flex-col gap-2 mb-4">
                {SETTING_LABELS.map(([field, label]) => (
                  <label key={field} className="flex items-center gap-2">
                    <input
                      type="checkbox"
                      checked={Boolean(shownSettings[field])}
                      onChange={(e) => setShownSettings((s) => ({ ...s, [field]: e.target.checked }))}
                    />
                    {label}
                  </label>
                ))}
              </div>
              <div className="flex justify-end gap-2">
                <button type="button" className="btn btn-ghost" onClick={closeSettings}>
                  Anuluj
                </button>
                <button
                  type="button"
                  className="btn bg-green-600 hover:bg-green-700"
                  onClick={() => {
                    engine.saveBackupPrefs(shownSettings);
                    setSettingsOpen(false);
                    notify('success', 'Zapisano ustawienia kopii.');
                  }}
                >
                  Zapisz
                </button>
              </div>
            </div>
          </div>
        </div>
      )}
      <div className="backup-page-content">
        <section className="settings-section backup-automation-section">
          <div className="settings-section-heading">
            <h2>Automatyzacja</h2>
            <p>Wybierz, kiedy aplikacja ma tworzyć kopie danych.</p>
          </div>
          <div className="settings-section-content">
            <div className="settings-row">
              <div className="settings-row-copy">
                <h3>Automatyczne kopie</h3>
                <p>
                  {shownSettings.enabled ? 'Kopie automatyczne są włączone.' : 'Kopie automatyczne są wyłączone.'} Zmień
                  częstotliwość w ustawieniach kopii.
                </p>
                {automaticMissedRoom && <p className="backup-room-line">{AUTOMATIC_POINT_NO_ROOM_LINE}</p>}
              </div>
              <div className="settings-row-control backup-automation-controls">
                <label className="backup-toggle">
                  <input type="checkbox" checked={Boolean(shownSettings.enabled)} onChange={(e) => toggleAutomatic(e.target.checked)} />
                  {shownSettings.enabled ? 'Włączone' : 'Wyłączone'}
                </label>
                <button
                  type="button"
                  className="btn btn-ghost"
                  onClick={() => {
                    setShownSettings(engine.loadBackupPrefs());
                    setSettingsOpen(true);
                  }}
                >
                  Ustawienia
                </button>
              </div>
            </div>
            <div className="settings-row">
              <div className="settings-row-copy">
                <h3>Kopia ręczna</h3>
                <p>Utwórz punkt przywracania z aktualnymi danymi.</p>
              </div>
              <div className="settings-row-control">
                <button type="button" className="btn btn-green" disabled={busy} onClick={() => void createManual()}>
                  {busy ? 'Tworzenie…' : 'Utwórz kopię teraz'}
                </button>
              </div>
            </div>
          </div>
        </section>
        <section className="settings-section backup-list-section">
          <div className="settings-section-heading">
            <h2>Zapisane kopie</h2>
            <p>{savedCopiesLine(list.length)}</p>
          </div>
          <div className="settings-section-content">
            <div className="backup-toolbar">
              <div className="backup-selection-status">
                {selection.length > 0 ? `Zaznaczono: ${selection.length}` : 'Wybierz kopie, aby wykonać akcję zbiorczą.'}
              </div>
              <div className="backup-toolbar-actions">
                <button type="button" className="btn btn-ghost" disabled={busy} onClick={() => void refresh()}>
                  Odśwież
                </button>
                {list.length > 0 && (
                  <button type="button" className="btn btn-ghost" onClick={toggleAll}>
                    {allSelected ? 'Odznacz wszystko' : 'Zaznacz wszystko'}
                  </button>
                )}
                {selection.length > 0 && (
                  <button type="button" className="btn btn-ghost" disabled={busy} onClick={askDeleteSelection}>
                    {`Usuń (${selection.length})`}
                  </button>
                )}
              </div>
            </div>
            {error !== null && (
              <div className="backup-error text-red-400" role="alert">
                {error}
              </div>
            )}
            <div className="backup-table-wrap">
              <table className="backup-table text-sm">
                <thead>
                  <tr>
                    <th className="backup-checkbox-cell">
                      {list.length > 0 && (
                        <input type="checkbox" aria-label="Zaznacz wszystkie kopie" checked={allSelected} onChange={toggleAll} />
                      )}
                    </th>
                    <th>Nazwa</th>
                    <th>Data</th>
                    <th>Typ</th>
                    <th>Rozmiar</th>
                    <th>Akcje</th>
                  </tr>
                </thead>
                <tbody>
                  {list.length === 0 ? (
                    <tr>
                      <td colSpan={6} className="backup-empty-state">
                        Brak kopii zapasowych
                      </td>
                    </tr>
                  ) : (
                    list.slice(0, rowLimit).map((entry) => {
                      const selected = selection.includes(entry.name);
                      return (
                        <tr key={entry.name} className={selected ? 'is-selected' : undefined}>
                          <td className="backup-checkbox-cell">
                            <input
                              type="checkbox"
                              aria-label={`Zaznacz kopię ${entry.name}`}
                              checked={selected}
                              onChange={() => toggleOne(entry.name)}
                            />
                          </td>
                          <td className="backup-name" title={entry.name}>
                            {entry.displayName || entry.name}
                          </td>
                          <td className="backup-date">{rowDateText(entry.date)}</td>
                          <td>{entry.kind}</td>
                          <td className="backup-size">{sizeText(entry.size)}</td>
                          <td>
                            <div className="backup-row-actions">
                              <button type="button" className="btn btn-ghost" onClick={() => setPending({ action: 'restore', entry })}>
                                Przywróć
                              </button>
                              <button
                                type="button"
                                className="btn btn-icon-action btn-icon-delete"
                                title="Usuń kopię"
                                aria-label={`Usuń kopię ${entry.name}`}
                                onClick={() => askDeleteOne(entry)}
                              >
                                <Trash2 size={16} strokeWidth={1.8} aria-hidden="true" />
                              </button>
                            </div>
                          </td>
                        </tr>
                      );
                    })
                  )}
                </tbody>
              </table>
            </div>
          </div>
        </section>
      </div>
    </>
  );
}

export interface BackupPageProps {
  version: string;
  txs: readonly unknown[];
  taxTxs: readonly unknown[];
  setTxs: LedgerHandle['setTxs'];
  setTaxTxs: LedgerHandle['setTaxTxs'];
  tags: readonly Tag[];
  setTags: LedgerHandle['setTags'];
  engine: RestorePointEngine;
  deps: () => DataDeps;
}

export function BackupPage(props: BackupPageProps) {
  const { version, txs, taxTxs, setTxs, setTaxTxs, tags, setTags, engine, deps } = props;
  const onApplyPayload = (document: unknown, pointKey: string) =>
    applyBackupPayload(deps(), { txs, taxTxs, tags, setTxs, setTaxTxs, setTags }, document, pointKey);
  return (
    <div className="settings-page backup-page">
      <BackupManagerPage version={version} txs={txs} taxTxs={taxTxs} onApplyPayload={onApplyPayload} engine={engine} />
    </div>
  );
}
