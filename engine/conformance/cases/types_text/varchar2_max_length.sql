DECLARE
  s VARCHAR2(32767);
BEGIN
  s := RPAD('x', 32767, 'x');
  DBMS_OUTPUT.PUT_LINE(LENGTH(s));
  s := s || 'y';
  DBMS_OUTPUT.PUT_LINE('not reached');
END;
/
