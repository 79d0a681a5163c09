BEGIN
  DBMS_OUTPUT.PUT_LINE('It''s');
  DBMS_OUTPUT.PUT_LINE('''quoted''');
  DBMS_OUTPUT.PUT_LINE(q'{braces {nested} 'x'}');
  DBMS_OUTPUT.PUT_LINE(Q'!bang!');
  DBMS_OUTPUT.PUT_LINE(q'<angle>');
  DBMS_OUTPUT.PUT_LINE(q'(paren)');
  DBMS_OUTPUT.PUT_LINE('two
lines');
  DBMS_OUTPUT.PUT_LINE(LENGTH('a' || CHR(10) || 'b'));
END;
/
