-- Text functions count characters, not bytes.
DECLARE
  s VARCHAR2(100) := 'デバッガ';
BEGIN
  DBMS_OUTPUT.PUT_LINE(LENGTH(s));
  DBMS_OUTPUT.PUT_LINE(SUBSTR(s, 2, 2));
  DBMS_OUTPUT.PUT_LINE(INSTR(s, 'ガ'));
  DBMS_OUTPUT.PUT_LINE(s || 'ー');
  DBMS_OUTPUT.PUT_LINE(UPPER('é') || LOWER('ÄB'));
END;
/
