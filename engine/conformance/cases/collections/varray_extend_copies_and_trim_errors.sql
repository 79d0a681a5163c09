DECLARE
  TYPE va_t IS VARRAY(4) OF VARCHAR2(5);
  v va_t := va_t('a', 'b');
BEGIN
  v.EXTEND(2, 2);
  DBMS_OUTPUT.PUT_LINE(v.COUNT || ': ' || v(1) || v(2) || v(3) || v(4));
  v.TRIM(4);
  DBMS_OUTPUT.PUT_LINE('count after trim(4)=' || v.COUNT);
  v.EXTEND;
  DBMS_OUTPUT.PUT_LINE('[' || v(1) || ']');
  v.TRIM(2);
END;
/
