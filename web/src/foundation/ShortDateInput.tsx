import { useRef, type ChangeEvent, type KeyboardEvent, type MouseEvent } from 'react';
import { openDatePicker } from './DateInput';
import { formatShortDate } from './dates';
import { CALENDAR_ICON } from './pictures';

export interface ShortDateInputProps {
  value: string;
  onChange: (event: ChangeEvent<HTMLInputElement>) => void;
  className?: string;
}

/** Shows the date as DD.MM.YY over a hidden native picker that any click opens. */
export function ShortDateInput({ value, onChange, className = '' }: ShortDateInputProps) {
  const pickerRef = useRef<HTMLInputElement>(null);

  const handleClick = (event: MouseEvent<HTMLDivElement>) => {
    // The fallback clicks the hidden input itself; that click must not reopen it.
    if (event.target === pickerRef.current) return;
    openDatePicker(pickerRef.current);
  };

  const handleKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    openDatePicker(pickerRef.current);
  };

  return (
    <div
      className={`date-wrap ${className}`}
      style={{ position: 'relative' }}
      role="button"
      aria-label="Otwórz kalendarz"
      onClick={handleClick}
    >
      <input
        type="text"
        readOnly
        className="input date-input pr-10"
        style={{ color: 'var(--text)', cursor: 'pointer' }}
        aria-label="Data (dd.mm.rr)"
        value={formatShortDate(value)}
        onKeyDown={handleKeyDown}
      />
      <button type="button" className="date-icon-btn" aria-label="Wybierz datę">
        <img className="date-icon" src={CALENDAR_ICON} alt="" decoding="sync" />
      </button>
      <input
        ref={pickerRef}
        type="date"
        value={value ?? ''}
        onChange={onChange}
        tabIndex={-1}
        aria-hidden="true"
        style={{
          position: 'absolute',
          left: 0,
          top: '50%',
          width: 1,
          height: 1,
          opacity: 0,
          padding: 0,
          border: 0,
          pointerEvents: 'none',
        }}
      />
    </div>
  );
}

export default ShortDateInput;
