// The settings section "Dane i kopie": export to a JSON file, import from one, clear all data.
import { Fragment, useRef, useState, type ReactNode } from 'react';
import { clearAllData, exportJson, importJson, type DataDeps, type LedgerHandle } from './dataOperations';

export interface DataExchangeProps {
  ledger: LedgerHandle;
  deps: () => DataDeps;
  save: (fileName: string, data: unknown) => Promise<string>;
  /** The settings the page holds for the active budget, read again after clearing. */
  afterClear?: () => void;
}

export function DataExchange({ ledger, deps, save, afterClear }: DataExchangeProps) {
  const input = useRef<HTMLInputElement>(null);
  return (
    <section className="settings-section" id="settings-data">
      <div className="settings-section-heading">
        <h2>Dane i kopie</h2>
        <p>Przenoś swoje dane i zarządzaj ich kopią na tym urządzeniu.</p>
      </div>
      <div className="settings-section-content">
        <div className="settings-row">
          <div className="settings-row-copy">
            <h3>Kopia danych</h3>
            <p>Eksportuj dane do pliku JSON lub wczytaj kopię z pliku.</p>
          </div>
          <div className="settings-row-control settings-actions">
            <button type="button" className="btn btn-green" onClick={() => void exportJson(deps(), ledger, save)}>
              Eksportuj do JSON
            </button>
            <button type="button" className="btn btn-ghost" onClick={() => input.current?.click()}>
              Importuj z JSON
            </button>
            <input
              ref={input}
              type="file"
              accept="application/json"
              hidden
              data-testid="import-json-input"
              onChange={async (e) => {
                const file = e.target.files?.[0];
                if (!file) return;
                try {
                  await importJson(deps(), ledger, () => file.text());
                } finally {
                  e.target.value = '';
                }
              }}
            />
          </div>
        </div>
        <div className="settings-row settings-danger-row">
          <div className="settings-row-copy">
            <h3>Usuń zapisane dane</h3>
            <p>Ta operacja jest nieodwracalna. Przed jej wykonaniem wyeksportuj kopię JSON.</p>
          </div>
          <div className="settings-row-control">
            <button type="button" className="btn btn-red" onClick={() => void clearAllData(deps(), ledger, afterClear)}>
              Wyczyść wszystkie dane
            </button>
          </div>
        </div>
      </div>
    </section>
  );
}

/**
 * Draws its content afresh after all data was cleared, so every setting shown on the page is
 * read again from storage (their defaults by then).
 */
export function RedrawnAfterClear({ children }: { children: (afterClear: () => void) => ReactNode }) {
  const [clears, setClears] = useState(0);
  return <Fragment key={clears}>{children(() => setClears((n) => n + 1))}</Fragment>;
}
