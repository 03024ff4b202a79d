import type { ReactNode } from 'react';
import { APP_VERSION } from '../updates/version';
import type { ButtonStyle, Theme } from './appearance';
import { storeConfirmDelete } from './appearance';

export interface SettingsPageProps {
  theme: Theme;
  setTheme: (theme: Theme) => void;
  buttonStyle: ButtonStyle;
  setButtonStyle: (style: ButtonStyle) => void;
  navHoverLabels: boolean;
  setNavHoverLabels: (on: boolean) => void;
  confirmDelete: boolean;
  setConfirmDelete: (on: boolean) => void;
  /** Sections and controls of other subsystems, placed where they belong on the page. */
  dataSection?: ReactNode;
  reportsSection?: ReactNode;
  /** The manual update check; the button waits for it to finish. */
  checkForUpdates: (manual: boolean) => Promise<void>;
}

interface RowProps {
  title: string;
  line: ReactNode;
  children?: ReactNode;
  controlLabel?: string;
  controlClassName?: string;
}

export function SettingsRow({ title, line, children, controlLabel, controlClassName }: RowProps) {
  return (
    <div className="settings-row">
      <div className="settings-row-copy">
        <h3>{title}</h3>
        <p>{line}</p>
      </div>
      <div
        className={controlClassName ? `settings-row-control ${controlClassName}` : 'settings-row-control'}
        role={controlLabel ? 'group' : undefined}
        aria-label={controlLabel}
      >
        {children}
      </div>
    </div>
  );
}

interface ChoiceProps<T> {
  value: T;
  options: ReadonlyArray<{ value: T; label: string }>;
  onChoose: (value: T) => void;
}

/** Choice buttons drawn alike for every row except the theme. */
function Choices<T>({ value, options, onChoose }: ChoiceProps<T>) {
  return options.map((option) => {
    const selected = option.value === value;
    return (
      <button
        key={option.label}
        type="button"
        className={selected ? 'btn btn-ghost button-style-option is-selected' : 'btn btn-ghost button-style-option'}
        aria-pressed={selected}
        onClick={() => onChoose(option.value)}
      >
        {option.label}
      </button>
    );
  });
}

const THEMES: ReadonlyArray<{ value: Theme; label: string }> = [
  { value: 'classic', label: 'Klasyczny' },
  { value: 'purple', label: 'Fioletowy' },
];
const BUTTON_STYLES: ReadonlyArray<{ value: ButtonStyle; label: string }> = [
  { value: 'outline', label: 'Obrys' },
  { value: 'filled', label: 'Pełny kolor' },
];
const YES_NO: ReadonlyArray<{ value: boolean; label: string }> = [
  { value: true, label: 'Tak' },
  { value: false, label: 'Nie' },
];

export function SettingsSection({ id, title, line, children }: { id: string; title: string; line?: string; children: ReactNode }) {
  return (
    <section className="settings-section" id={id}>
      <div className="settings-section-heading">
        <h2>{title}</h2>
        {line !== undefined && <p>{line}</p>}
      </div>
      <div className="settings-section-content">{children}</div>
    </section>
  );
}

export function SettingsPage(props: SettingsPageProps) {
  const { theme, setTheme, buttonStyle, setButtonStyle, navHoverLabels, setNavHoverLabels } = props;
  const { confirmDelete, setConfirmDelete } = props;
  return (
    <div className="settings-page">
      <SettingsSection id="settings-appearance" title="Wygląd" line="Dostosuj motyw interfejsu.">
        <SettingsRow title="Motyw aplikacji" line="Wybierz wariant kolorystyczny." controlLabel="Motyw aplikacji">
          {THEMES.map((option) => {
            const selected = option.value === theme;
            return (
              <button
                key={option.value}
                type="button"
                className={selected ? 'btn btn-green' : 'btn btn-ghost'}
                aria-pressed={selected}
                onClick={() => setTheme(option.value)}
              >
                {option.label}
              </button>
            );
          })}
        </SettingsRow>
        <SettingsRow
          title="Styl przycisków"
          line="Wybierz pełne wypełnienie albo sam kolorowy obrys."
          controlLabel="Styl przycisków"
          controlClassName="button-style-options"
        >
          <Choices value={buttonStyle} options={BUTTON_STYLES} onChoose={setButtonStyle} />
        </SettingsRow>
        <SettingsRow
          title="Etykiety menu"
          line="Pokazuj nazwę zakładki po najechaniu w zwiniętym menu."
          controlLabel="Pokazuj etykiety menu po najechaniu"
          controlClassName="button-style-options"
        >
          <Choices value={navHoverLabels} options={YES_NO} onChoose={setNavHoverLabels} />
        </SettingsRow>
        <SettingsRow
          title="Potwierdzaj usuwanie"
          line="Poproś o potwierdzenie przed usunięciem wpisu, celu lub innej pozycji."
          controlLabel="Potwierdzaj usuwanie"
          controlClassName="button-style-options"
        >
          <Choices
            value={confirmDelete}
            options={YES_NO}
            onChoose={(on) => {
              // Written at once, so a deletion right after the click already sees it.
              storeConfirmDelete(on);
              setConfirmDelete(on);
            }}
          />
        </SettingsRow>
      </SettingsSection>
      {props.dataSection}
      {props.reportsSection}
      <SettingsSection id="settings-updates" title="Aktualizacje" line="Sprawdź, czy dostępna jest nowsza wersja.">
        <SettingsRow
          title="Wersja aplikacji"
          line={
            <>
              Obecnie zainstalowana wersja: <strong>{APP_VERSION}</strong>
            </>
          }
        >
          <button
            type="button"
            className="btn btn-green"
            onClick={async () => {
              await props.checkForUpdates(true);
            }}
          >
            Sprawdź aktualizacje
          </button>
        </SettingsRow>
      </SettingsSection>
    </div>
  );
}
