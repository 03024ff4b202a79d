import { useRef, type ChangeEvent } from 'react';
import { cutDateYear } from './dates';
import { CALENDAR_ICON } from './pictures';

/** What the entry form, the edit dialog and the transfer dialog receive. */
export interface DateChange {
  target: { value: string };
}

/** Opens a date input's own picker, or focuses and clicks it where there is none. */
export function openDatePicker(input: HTMLInputElement | null): void {
  if (!input) return;
  if (typeof input.showPicker === 'function') {
    try {
      input.showPicker();
      return;
    } catch {
      // Refused (e.g. without a user gesture); the click below is the old way.
    }
  }
  input.focus();
  input.click();
}

interface DateFieldProps {
  value: string;
  className: string;
  onText: (text: string) => void;
  onRaw: (event: ChangeEvent<HTMLInputElement>) => void;
  ariaLabel?: string;
}

function DateField({ value, className, onText, onRaw, ariaLabel }: DateFieldProps) {
  const inputRef = useRef<HTMLInputElement>(null);

  const handleChange = (event: ChangeEvent<HTMLInputElement>) => {
    let text: string;
    try {
      text = cutDateYear(event.target.value);
    } catch {
      onRaw(event);
      return;
    }
    onText(text);
  };

  return (
    <div className={`date-wrap ${className}`}>
      <input
        ref={inputRef}
        type="date"
        className="input date-input pr-10"
        aria-label={ariaLabel}
        value={value}
        onChange={handleChange}
      />
      <button
        type="button"
        className="date-icon-btn"
        aria-label="Wybierz datę"
        onClick={() => openDatePicker(inputRef.current)}
      >
        <img className="date-icon" src={CALENDAR_ICON} alt="" decoding="sync" />
      </button>
    </div>
  );
}

export interface DateInputProps {
  value: string;
  onChange: (change: DateChange) => void;
  className?: string;
  /** The field's name where no visible label holds it. */
  ariaLabel?: string;
}

/** Native date field with the application's calendar button; `onChange` gets `target.value`. */
export function DateInput({ value, onChange, className = '', ariaLabel }: DateInputProps) {
  return (
    <DateField
      value={value}
      className={className}
      ariaLabel={ariaLabel}
      onText={(text) => onChange({ target: { value: text } })}
      onRaw={(event) => onChange(event)}
    />
  );
}

export interface DateTextInputProps {
  value?: string | null;
  onChange: (text: string) => void;
  className?: string;
  /** When set, every change is also written to the console after this prefix. */
  logLabel?: string;
  /** The field's name where no visible label holds it. */
  ariaLabel?: string;
}

/** The same field for pages that keep the date text itself; a missing value shows empty. */
export function DateTextInput({ value, onChange, className = '', logLabel, ariaLabel }: DateTextInputProps) {
  const emit = (text: string) => {
    if (logLabel) console.log(`${logLabel} handleChange ->`, text);
    onChange(text);
  };
  return (
    <DateField
      value={value ?? ''}
      className={className}
      ariaLabel={ariaLabel}
      onText={emit}
      onRaw={(event) => emit(event.target.value)}
    />
  );
}

export default DateInput;
